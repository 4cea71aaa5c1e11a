#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ItemLista;

// Which list a catalogue was imported from, kept beside its tables in a small text file that the
// import writes and swaps in with them (the program reads none of it): the edition the list
// became, the month the list was published and a fingerprint of its rows. A catalogue copied in
// from elsewhere has no such record, or one of another edition, which then says nothing.
struct ListaImportada {
    int edicao = 0;
    int anoPublicacao = 0, mesPublicacao = 0;  // 0 when the list did not say
    std::string conteudo;                      // impressaoLista of its rows
};

// The record's file name in the catalogue folder.
extern const char* const kArquivoListaImportada;

// The record of the catalogue of edition `edicao` in `pasta`; nothing when there is none, it
// cannot be read or it belongs to another edition.
std::optional<ListaImportada> lerListaImportada(const std::string& pasta, int edicao);

// Writes the record. Throws std::runtime_error naming the file.
void gravarListaImportada(const std::filesystem::path& arquivo, const ListaImportada& lista);

// A fingerprint of the rows as the catalogue takes them: the same list gives the same, whether
// it is the workbook or the sheet saved as text.
std::string impressaoLista(const std::vector<ItemLista>& itens);

// Throws ListaAnterior when `nova` is the list the catalogue of edition `edicao` came from
// (`origem`), or was published before the catalogue's month `mesCatalogo` (the edition record's
// text, Windows-1252, "JULHO/2026"). What cannot be told (a list without its publication date, a
// month text of another form) refuses nothing.
void recusarListaAnterior(const ListaImportada& nova, const std::optional<ListaImportada>& origem, int edicao,
                          const std::string& mesCatalogo);
