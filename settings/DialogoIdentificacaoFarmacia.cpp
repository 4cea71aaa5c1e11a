/*
 * Builds a modal form of eight line edits with Gravar and Pular buttons, each edit limited to the
 * length `maiores` gives its field. Gravar runs gravar, which accepts the dialog only when the
 * document box holds 14 digits, 11 or nothing once spaces, dots, slashes and hyphens are stripped.
 * Otherwise it names the number and selects the box. After acceptance, identificacao reads the
 * trimmed texts and files the document's digits under cpf or cnpj by their count.
 */
#include "settings/DialogoIdentificacaoFarmacia.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "data/ServicoMensagens.h"

namespace {

// These are the only document lengths gravar accepts besides none, and identificacao tells a CPF
// from a CNPJ by the count of 11.
constexpr int kDigitosCnpj = 14, kDigitosCpf = 11;

}  // namespace

DialogoIdentificacaoFarmacia::DialogoIdentificacaoFarmacia(const MaioresTextosIdentificacao& maiores, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DialogoIdentificacaoFarmacia"));
    setWindowTitle(QStringLiteral("Dados da farmácia"));
    setModal(true);
    setMinimumWidth(560);

    auto* explicacao = new QLabel(
        QStringLiteral("Os dados da farmácia aparecem no alto da tela de preços e no cabeçalho e no rodapé da lista "
                       "de preços impressa. Preencha o que quiser mostrar: o que ficar em branco não aparece.\n\n"
                       "Se pular, o programa não pergunta de novo neste computador."),
        this);
    explicacao->setWordWrap(true);

    auto* formulario = new QFormLayout;
    // The document box takes the CNPJ with its punctuation; the others hold what their field holds.
    auto campo = [&](const char* nome, const QString& rotulo, TextoIdentificacao texto) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(nome));
        // The edit takes the limit of each pair in `maiores` whose member matches `texto`, so the
        // last one wins when several match. With no match, it keeps QLineEdit's own limit.
        for (const auto& [deste, maior] : maiores)
            if (deste == texto) edit->setMaxLength(maior);
        auto* label = new QLabel(rotulo, this);
        label->setBuddy(edit);
        formulario->addRow(label, edit);
        return edit;
    };
    EditRazaoSocial = campo("EditRazaoSocial", QStringLiteral("&Razão social:"), &IdentificacaoFarmacia::razaoSocial);
    EditNomeFantasia =
        campo("EditNomeFantasia", QStringLiteral("Nome &fantasia:"), &IdentificacaoFarmacia::nomeFantasia);
    EditDocumento = campo("EditDocumento", QStringLiteral("C&NPJ ou CPF:"), nullptr);
    // The document box is matched to no member, so it gets its own limit: 24 characters leave room
    // for the 14 digits with their dots, slash, hyphen and spaces, all stripped before the check.
    EditDocumento->setMaxLength(24);
    EditInscricaoEstadual = campo("EditInscricaoEstadual", QStringLiteral("&Inscrição estadual:"),
                                  &IdentificacaoFarmacia::inscricaoEstadual);
    EditEndereco = campo("EditEndereco", QStringLiteral("&Endereço:"), &IdentificacaoFarmacia::endereco);
    EditCidade = campo("EditCidade", QStringLiteral("Ci&dade e estado:"), &IdentificacaoFarmacia::cidade);
    EditCep = campo("EditCep", QStringLiteral("&CEP:"), &IdentificacaoFarmacia::cep);
    EditTelefone = campo("EditTelefone", QStringLiteral("&Telefone:"), &IdentificacaoFarmacia::telefone);

    BotaoGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    BotaoGravar->setObjectName(QStringLiteral("BotaoGravar"));
    // As the default button, Gravar takes Enter from any box. Pular is not auto-default, so it
    // never takes Enter, even when it has the focus.
    BotaoGravar->setDefault(true);
    BotaoPular = new QPushButton(QStringLiteral("&Pular"), this);
    BotaoPular->setObjectName(QStringLiteral("BotaoPular"));
    BotaoPular->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BotaoGravar);
    botoes->addWidget(BotaoPular);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(explicacao);
    coluna->addSpacing(6);
    coluna->addLayout(formulario);
    coluna->addSpacing(6);
    coluna->addLayout(botoes);

    connect(BotaoGravar, &QPushButton::clicked, this, &DialogoIdentificacaoFarmacia::gravar);
    connect(BotaoPular, &QPushButton::clicked, this, &QDialog::reject);
    EditRazaoSocial->setFocus();
}

QString DialogoIdentificacaoFarmacia::digitosDocumento() const {
    QString digitos = EditDocumento->text();
    // Only spaces and the marks . / - are removed; letters stay, so gravar rejects them. For
    // example, "111.222.333-44" becomes "11122233344", which has 11 digits.
    digitos.remove(QRegularExpression(QStringLiteral("[\\s./-]")));
    return digitos;
}

void DialogoIdentificacaoFarmacia::gravar() {
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]*$"));
    const QString digitos = digitosDocumento();
    // An empty text matches the pattern and passes. "123.456" gives 6 digits and is refused, as is
    // "12a", which fails the pattern.
    if (!soDigitos.match(digitos).hasMatch() ||
        (!digitos.isEmpty() && digitos.size() != kDigitosCnpj && digitos.size() != kDigitosCpf)) {
        mensagens().mensagem(QStringLiteral("O CNPJ tem 14 algarismos e o CPF, 11: confira o número \"%1\", ou "
                                            "deixe-o em branco.")
                                 .arg(EditDocumento->text().trimmed()));
        EditDocumento->setFocus();
        EditDocumento->selectAll();
        return;
    }
    accept();
}

IdentificacaoFarmacia DialogoIdentificacaoFarmacia::identificacao() const {
    IdentificacaoFarmacia r;
    r.razaoSocial = EditRazaoSocial->text().trimmed();
    r.nomeFantasia = EditNomeFantasia->text().trimmed();
    const QString digitos = digitosDocumento();
    (digitos.size() == kDigitosCpf ? r.cpf : r.cnpj) = digitos;
    r.inscricaoEstadual = EditInscricaoEstadual->text().trimmed();
    r.endereco = EditEndereco->text().trimmed();
    r.cidade = EditCidade->text().trimmed();
    r.cep = EditCep->text().trimmed();
    r.telefone = EditTelefone->text().trimmed();
    return r;
}
