/*
 * Tests a hexadecimal cipher, its Windows-1252 text helpers and the environment override of its
 * key. Crypt("C") enciphers from a randomly chosen starting offset, Crypt("D") deciphers, and
 * cifrarComDeslocamento fixes the offset so that known vectors can be checked. The result is the
 * offset as one hex pair followed by one pair per input byte, so n bytes give 2 + 2n digits.
 * Deciphering accepts digits in either case. The Texto1252 tests cover byte-to-character
 * conversion both ways, upper-casing limited to the table, and '?' for characters the table lacks.
 */
#include "data/Crypt.h"
#include "data/Texto1252.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

std::string maiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Pair 0 is the starting offset. For example, pair 0 of "5ab0cac3c291" is 0x5a, which is 90.
int valorPar(const std::string& cifrado, size_t par) { return std::stoi(cifrado.substr(2 * par, 2), nullptr, 16); }

TEST(Crypt, VetoresConhecidosNosDoisSentidos) {
    struct Caso {
        std::string plano;
        uint8_t deslocamento;
        std::string cifrado;
    };
    const Caso casos[] = {
        {"12,34", 0x5a, "5ab0cac3c291"},
        {"338", 0x00, "0008137e"},
        {"DEZEMBRO/2026", 0xff, "ff7fec7283b7b05588fb59b485c7"},
        {"PROMO\xC7\xC3O", 0x10, "105b85e11b0d9d37aa"},  // PROMOÇÃO in Windows-1252
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cifrado);
        // In every vector the first pair equals the chosen offset, and deciphering must also
        // accept the upper-case form.
        EXPECT_EQ(cifrarComDeslocamento(c.plano, c.deslocamento), c.cifrado);
        EXPECT_EQ(Crypt("D", c.cifrado), c.plano);
        EXPECT_EQ(Crypt("D", maiusculas(c.cifrado)), c.plano);
    }
}

TEST(Crypt, TodoCodigoDe1a254VoltaParaTodoDeslocamentoInicial) {
    std::string texto;  // 254 characters: the key position wraps twice
    for (int c = 1; c <= 254; ++c) texto.push_back(static_cast<char>(c));
    // All 256 starting offsets are tried. Each must show up as pair 0 and give the text back
    // unchanged.
    for (int d = 0; d <= 255; ++d) {
        std::string cifrado = cifrarComDeslocamento(texto, static_cast<uint8_t>(d));
        ASSERT_EQ(cifrado.size(), 2 + 2 * texto.size());
        ASSERT_EQ(valorPar(cifrado, 0), d);
        ASSERT_EQ(Crypt("D", cifrado), texto) << "deslocamento " << d;
    }
}

TEST(Crypt, Codigo255VoltaComoZeroSoQuandoODeslocamentoNaPosicaoE255) {
    const std::string texto(40, '\xFF');
    int zerosNoMeio = 0;
    for (int d = 0; d <= 255; ++d) {
        std::string cifrado = cifrarComDeslocamento(texto, static_cast<uint8_t>(d));
        std::string volta = Crypt("D", cifrado);
        ASSERT_EQ(volta.size(), texto.size());
        for (size_t i = 0; i < texto.size(); ++i) {
            // The offset in force at character i is the value of the pair before it.
            bool deslocamento255 = valorPar(cifrado, i) == 255;
            ASSERT_EQ(volta[i], deslocamento255 ? '\0' : '\xFF') << "deslocamento " << d << ", posição " << i;
            // Position 0 only reflects the chosen offset. Zeros further in show that the chained
            // offset itself reached 255, which the check below requires at least once.
            if (deslocamento255 && i > 0) ++zerosNoMeio;
        }
    }
    EXPECT_GT(zerosNoMeio, 0) << "the chained offset never reached 255 inside the text";
}

TEST(Crypt, CifrarComDeslocamentoSorteado) {
    const std::string texto = "1234,56";
    for (int i = 0; i < 50; ++i) {
        // 50 random runs, each lower-case hex only, with 2 + 2×7 = 16 digits.
        std::string cifrado = Crypt("C", texto);
        ASSERT_EQ(cifrado.size(), 2 + 2 * texto.size());
        ASSERT_EQ(cifrado.find_first_not_of("0123456789abcdef"), std::string::npos) << cifrado;
        ASSERT_EQ(Crypt("D", cifrado), texto);
    }
}

TEST(Crypt, AcaoDesconhecidaOuTextoVazioDaoVazio) {
    // The action must be exactly "C" or "D" in upper case. Anything else, or empty text, gives an
    // empty result rather than an error.
    EXPECT_EQ(Crypt("c", "12,34"), "");
    EXPECT_EQ(Crypt("d", "5ab0cac3c291"), "");
    EXPECT_EQ(Crypt("X", "12,34"), "");
    EXPECT_EQ(Crypt("CD", "12,34"), "");
    EXPECT_EQ(Crypt("C", ""), "");
    EXPECT_EQ(Crypt("D", ""), "");
    EXPECT_EQ(cifrarComDeslocamento("", 7), "");
}

TEST(Crypt, ComprimentoImparEParesCurtos) {
    // A lone digit right after the offset is read as a short pair; later ones are never read.
    EXPECT_EQ(Crypt("D", "5ab"), "\xD5");
    EXPECT_EQ(Crypt("D", "5ab0c"), Crypt("D", "5ab0"));
    // A stray digit after complete pairs leaves "12,34" unchanged.
    EXPECT_EQ(Crypt("D", "5ab0cac3c291f"), "12,34");
}

TEST(Crypt, ParQueNaoEHexadecimalLancaErro) {
    // "5a", an offset with no text after it, and "a", a lone digit, are errors, not empty results.
    const char* invalidos[] = {"zz", "5azz", "5ab0ca g", "5a", "a", "5a-1", "0x10"};
    for (const char* c : invalidos) EXPECT_THROW(Crypt("D", c), std::runtime_error) << c;
    try {
        Crypt("D", "5azz");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The message quotes the offending pair.
        EXPECT_STREQ(e.what(), "'zz' não é um valor hexadecimal válido");
    }
}

TEST(Crypt, VariavelDeAmbienteTrocaAChave) {
    ASSERT_TRUE(qputenv("EZOV_CHAVE_CIFRA", "Zq"));
    EXPECT_EQ(chaveCifra(), "Zq");
    EXPECT_EQ(cifrarComDeslocamento("12,34", 0x5a), "5ad175fb5ec8");
    EXPECT_EQ(Crypt("D", "5ad175fb5ec8"), "12,34");

    qputenv("EZOV_CHAVE_CIFRA", "");  // empty counts as not set (Windows removes it)
    EXPECT_EQ(chaveCifra().size(), 96u);
    // With the variable empty, the default key of 96 characters is back, and so is the original
    // vector.
    EXPECT_EQ(cifrarComDeslocamento("12,34", 0x5a), "5ab0cac3c291");

    ASSERT_TRUE(qputenv("EZOV_CHAVE_CIFRA", "Zq"));
    // Text enciphered under the default key no longer deciphers to its plain text under "Zq". It
    // does again once the variable is removed.
    EXPECT_NE(Crypt("D", "5ab0cac3c291"), "12,34");

    ASSERT_TRUE(qunsetenv("EZOV_CHAVE_CIFRA"));
    EXPECT_EQ(Crypt("D", "5ab0cac3c291"), "12,34");
}

TEST(Texto1252, ConversaoNosDoisSentidos) {
    struct Caso {
        std::string bytes;
        char16_t unicode;
    };
    const Caso casos[] = {
        {"A", u'A'},       {"\x80", u'\u20AC'}, {"\x81", u'\u0081'}, {"\x8D", u'\u008D'}, {"\x8F", u'\u008F'},
        {"\x90", u'\u0090'}, {"\x9D", u'\u009D'}, {"\x92", u'\u2019'}, {"\x9F", u'\u0178'}, {"\xA0", u'\u00A0'},
        {"\xC7", u'\u00C7'}, {"\xFF", u'\u00FF'},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.unicode));
        QString texto = deWindows1252(c.bytes);
        ASSERT_EQ(texto.size(), 1);
        EXPECT_EQ(texto.at(0).unicode(), c.unicode);
        EXPECT_EQ(paraWindows1252(QString(QChar(c.unicode))), c.bytes);
    }
    std::string todos;
    for (int b = 0; b < 256; ++b) todos.push_back(static_cast<char>(b));
    // Bytes with no character in the table, such as 0x81, map to the control character of the same
    // number, so all 256 bytes survive the round trip.
    EXPECT_EQ(paraWindows1252(deWindows1252(todos)), todos);
}

TEST(Texto1252, MaiusculasSoDentroDaTabela) {
    // ÿ and œ have capitals in the table; µ and ß have none there and stay as typed.
    EXPECT_EQ(maiusculas1252(QString::fromUtf8("ácido ç ÿ œ š µg ß 1")), QString::fromUtf8("ÁCIDO Ç Ÿ Œ Š µG ß 1"));
    EXPECT_EQ(paraWindows1252(maiusculas1252(QString::fromUtf8("µ"))), "\xB5");
}

TEST(Texto1252, CaracteresForaDaTabelaViramInterrogacao) {
    EXPECT_EQ(paraWindows1252(QString::fromUtf8("SÃO \u4E2D JOSÉ")), "S\xC3O ? JOS\xC9");
    EXPECT_EQ(paraWindows1252(QString::fromUtf8("A\U0001F600B")), "A?B");  // one character, one '?'
    // U+0080 has no byte of its own because byte 0x80 stands for the euro sign. U+0100 lies
    // outside the table.
    EXPECT_EQ(paraWindows1252(QString(QChar(0x0080))), "?");
    EXPECT_EQ(paraWindows1252(QString(QChar(0x0100))), "?");
}

}  // namespace
