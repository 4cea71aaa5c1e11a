/*
 * Shows a notice about the catalogue folder and offers two ways to get a usable one: importing
 * into that folder, or picking another folder. The constructor builds the notice from
 * contemCatalogo and tabelasFaltantes on the folder. The two action buttons each open a nested
 * dialog through executarDialogo and read its result once it returns. pastaEscolhida_ is set only
 * just before accept(), so it stays empty whenever the window ends rejected, whether through Sair,
 * closing, or an import that was not accepted.
 */
#include "app/JanelaPrimeiroInicio.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/JanelaImportacao.h"
#include "app/PastaCatalogo.h"
#include "data/ServicoMensagens.h"
#include "ui/DialogoModal.h"
#include "ui/Estilo.h"

JanelaPrimeiroInicio::JanelaPrimeiroInicio(const QString& pastaCatalogo, QWidget* parent)
    : QDialog(parent), pasta_(pastaCatalogo) {
    setObjectName(QStringLiteral("JanelaPrimeiroInicio"));
    setWindowTitle(QStringLiteral("VELTRANOS Digital - Catálogo de preços"));
    setModal(true);
    setMinimumWidth(520);

    // A folder with the product table but not its companions gets the same two ways out.
    const QStringList faltantes = contemCatalogo(pasta_) ? tabelasFaltantes(pasta_) : QStringList();
    // The path goes through toNativeSeparators so it reads as the system writes it, for example
    // "C:\dados" rather than "C:/dados" on Windows.
    LabelAviso = new QLabel(
        faltantes.isEmpty()
            ? QStringLiteral("Ainda não há um catálogo de preços nesta pasta:\n%1\n\n"
                             "Importe a lista oficial de preços do mês, baixada do site da agência "
                             "que regula os preços de medicamentos, ou abra a pasta onde está um "
                             "catálogo de preços.")
                  .arg(QDir::toNativeSeparators(pasta_))
            : textoCatalogoIncompleto(pasta_, faltantes) +
                  QStringLiteral("\n\nImporte a lista oficial de preços do mês para refazer o catálogo nesta "
                                 "pasta, ou abra a pasta onde está um catálogo completo."),
        this);
    LabelAviso->setObjectName(QStringLiteral("LabelAviso"));
    LabelAviso->setWordWrap(true);
    LabelAviso->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelAviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BotaoImportar = new QPushButton(QStringLiteral("&Importar a lista oficial de preços…"), this);
    BotaoImportar->setObjectName(QStringLiteral("BotaoImportar"));
    // Being the default button, Enter runs the import, the usual way out on a first run.
    BotaoImportar->setDefault(true);
    BotaoAbrirPasta = new QPushButton(QStringLiteral("&Abrir uma pasta com catálogo…"), this);
    BotaoAbrirPasta->setObjectName(QStringLiteral("BotaoAbrirPasta"));
    BotaoSair = new QPushButton(QStringLiteral("&Sair"), this);
    BotaoSair->setObjectName(QStringLiteral("BotaoSair"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BotaoSair);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(LabelAviso);
    coluna->addStretch(1);
    coluna->addWidget(BotaoImportar);
    coluna->addWidget(BotaoAbrirPasta);
    coluna->addSpacing(8);
    coluna->addLayout(botoes);

    connect(BotaoImportar, &QPushButton::clicked, this, &JanelaPrimeiroInicio::importar);
    connect(BotaoAbrirPasta, &QPushButton::clicked, this, &JanelaPrimeiroInicio::abrirPasta);
    connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
    BotaoImportar->setFocus();
}

void JanelaPrimeiroInicio::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only the program's own show centres the window, and only when it has no parent.
    if (!evento->spontaneous() && !parentWidget()) centralizarNaTela(this);
}

void JanelaPrimeiroInicio::importar() {
    JanelaImportacao importacao(pasta_, this);
    executarDialogo(importacao);
    // The result is read after executarDialogo returns, so it is the import window's final answer.
    if (importacao.result() == QDialog::Accepted) {
        pastaEscolhida_ = pasta_;
        accept();
    } else if (importacao.importou()) {
        reject();
    }
}

void JanelaPrimeiroInicio::abrirPasta() {
    QFileDialog dialogo(this, QStringLiteral("Abrir uma pasta com catálogo"));
    dialogo.setObjectName(QStringLiteral("DialogoPasta"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    executarDialogo(dialogo);
    // A cancelled picker, or one with nothing selected, leaves this window open for another try.
    if (dialogo.result() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    // cleanPath drops redundant separators and "..": "C:/dados/../cat/" becomes "C:/cat".
    const QString pasta = QDir::cleanPath(dialogo.selectedFiles().first());
    if (!contemCatalogo(pasta)) {
        mensagens().mensagem(QStringLiteral("A pasta %1 não tem um catálogo de preços (a tabela ZOVPRECO.DBF).\n\n"
                                            "Escolha a pasta onde estão as tabelas do catálogo.")
                                 .arg(QDir::toNativeSeparators(pasta)));
        return;
    }
    if (const QStringList faltantes = tabelasFaltantes(pasta); !faltantes.isEmpty()) {
        mensagens().mensagem(textoCatalogoIncompleto(pasta, faltantes) +
                             QStringLiteral("\n\nEscolha a pasta de um catálogo completo, ou importe nesta janela a "
                                            "lista oficial de preços do mês."));
        return;
    }
    // A folder that fails pastaCatalogoGravavel is not accepted, and no message is shown from
    // here; the window stays open.
    if (!pastaCatalogoGravavel(pasta)) return;
    pastaEscolhida_ = pasta;
    accept();
}
