#include "app/JanelaImportacao.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>
#include <optional>

#include "app/ProgramaAberto.h"
#include "data/Texto1252.h"
#include "importacao/ImportadorCatalogo.h"
#include "ui/DialogoModal.h"
#include "ui/Estilo.h"

namespace {

QString textoResumo(const ResumoImportacao& r) {
    QStringList linhas;
    linhas << QStringLiteral("Lista importada: edição %1 - %2, %3.")
                  .arg(r.edicao)
                  .arg(deWindows1252(r.mes),
                       r.edicaoAnterior > 0 ? QStringLiteral("sobre a edição %1").arg(r.edicaoAnterior)
                                            : QStringLiteral("catálogo novo"));
    linhas << QStringLiteral("Linhas lidas da lista: %1 (%2).").arg(r.linhasLidas).arg(QString::fromUtf8(r.formato));
    linhas << QStringLiteral("Produtos novos: %1").arg(r.novos);
    linhas << QStringLiteral("Preços alterados: %1").arg(r.alterados);
    linhas << QStringLiteral("Sem alteração: %1").arg(r.semAlteracao);
    linhas << QStringLiteral("Retirados (fora da lista deste mês): %1").arg(r.retirados);
    linhas << QStringLiteral("Linhas recusadas: %1").arg(r.ignoradas.size());
    for (const std::string& linha : r.ignoradas) linhas << QStringLiteral("  ") + QString::fromUtf8(linha);
    return linhas.join(QLatin1Char('\n'));
}

QString textoRecusa(const QString& motivo) {
    return QStringLiteral("A lista não foi importada: %1\n\nO catálogo ficou como estava.").arg(motivo);
}

}  // namespace

// One import on its own thread; the window reads the result once the thread has finished.
struct JanelaImportacao::Execucao {
    OpcoesImportacao opcoes;
    std::optional<ResumoImportacao> resumo;
    QString recusa;
    bool retiradaExcessiva = false;
    std::unique_ptr<QThread> linha;

    void executar() {
        try {
            resumo = importarLista(opcoes);
        } catch (const RetiradaExcessiva& e) {
            retiradaExcessiva = true;
            recusa = QStringLiteral("ela retiraria %1 dos %2 produtos do catálogo (mais de %3 %). Confira se baixou "
                                    "a lista inteira; se esses produtos saíram mesmo da lista, marque \"Retirar "
                                    "esses produtos mesmo assim\" e importe de novo.")
                         .arg(e.retirados)
                         .arg(e.listados)
                         .arg(int(kMaiorRetirada * 100));
        } catch (const std::exception& e) {
            recusa = QString::fromUtf8(e.what());
            if (!recusa.endsWith(QLatin1Char('.'))) recusa += QLatin1Char('.');
        }
    }
};

JanelaImportacao::JanelaImportacao(const QString& pastaCatalogo, QWidget* parent)
    : QDialog(parent), pasta_(pastaCatalogo) {
    setObjectName(QStringLiteral("JanelaImportacao"));
    setWindowTitle(QStringLiteral("Importar a lista oficial de preços"));
    setModal(true);
    setMinimumWidth(620);

    auto* explicacao = new QLabel(
        QStringLiteral("Baixe do site da agência que regula os preços de medicamentos a lista de preços máximos "
                       "ao consumidor (PMC) do mês, como pasta de trabalho (.xlsx) ou CSV, e escolha o arquivo "
                       "baixado. A primeira lista cria o catálogo; a de cada mês seguinte traz a próxima edição."),
        this);
    explicacao->setWordWrap(true);
    LabelPasta = new QLabel(QStringLiteral("Catálogo de preços em: ") + QDir::toNativeSeparators(pasta_), this);
    LabelPasta->setObjectName(QStringLiteral("LabelPasta"));
    LabelPasta->setWordWrap(true);
    LabelPasta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelProgramaAberto = new QLabel(QStringLiteral("O programa está aberto nesta pasta: depois da importação ele passa "
                                                    "sozinho para a nova edição, mantém a lista do Calcula Receita e "
                                                    "avisa quais dos seus preços mudaram."),
                                     this);
    LabelProgramaAberto->setObjectName(QStringLiteral("LabelProgramaAberto"));
    LabelProgramaAberto->setWordWrap(true);
    LabelProgramaAberto->setVisible(programaAbertoNaPasta(pasta_));

    auto* rotuloLista = new QLabel(QStringLiteral("&Lista de preços (.xlsx ou .csv):"), this);
    EditLista = new QLineEdit(this);
    EditLista->setObjectName(QStringLiteral("EditLista"));
    rotuloLista->setBuddy(EditLista);
    BotaoEscolher = new QPushButton(QStringLiteral("&Escolher…"), this);
    BotaoEscolher->setObjectName(QStringLiteral("BotaoEscolher"));
    BotaoEscolher->setAutoDefault(false);
    CaixaAceitarRetiradas = new QCheckBox(QStringLiteral("Re&tirar esses produtos mesmo assim"), this);
    CaixaAceitarRetiradas->setObjectName(QStringLiteral("CaixaAceitarRetiradas"));
    CaixaAceitarRetiradas->hide();
    BotaoImportar = new QPushButton(QStringLiteral("&Importar"), this);
    BotaoImportar->setObjectName(QStringLiteral("BotaoImportar"));
    BotaoImportar->setDefault(true);
    BotaoImportar->setEnabled(false);
    BarraProgresso = new QProgressBar(this);
    BarraProgresso->setObjectName(QStringLiteral("BarraProgresso"));
    BarraProgresso->setAccessibleName(QStringLiteral("Andamento da importação"));
    // The import does not say how far it is: the bar runs without a number.
    BarraProgresso->setRange(0, 0);
    manterLugar(BarraProgresso);
    BarraProgresso->hide();
    auto* rotuloResultado = new QLabel(QStringLiteral("&Resultado:"), this);
    TextoResultado = new QPlainTextEdit(this);
    TextoResultado->setObjectName(QStringLiteral("TextoResultado"));
    TextoResultado->setReadOnly(true);
    TextoResultado->setTabChangesFocus(true);
    rotuloResultado->setBuddy(TextoResultado);
    BotaoAbrirPrograma = new QPushButton(QStringLiteral("&Abrir o programa"), this);
    BotaoAbrirPrograma->setObjectName(QStringLiteral("BotaoAbrirPrograma"));
    BotaoAbrirPrograma->hide();
    BotaoFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    BotaoFechar->setAutoDefault(false);

    auto* linhaLista = new QHBoxLayout;
    linhaLista->addWidget(EditLista, 1);
    linhaLista->addWidget(BotaoEscolher);
    auto* linhaImportar = new QHBoxLayout;
    linhaImportar->addWidget(BotaoImportar);
    linhaImportar->addWidget(BarraProgresso, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BotaoAbrirPrograma);
    botoes->addWidget(BotaoFechar);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(explicacao);
    coluna->addWidget(LabelPasta);
    coluna->addWidget(LabelProgramaAberto);
    coluna->addSpacing(6);
    coluna->addWidget(rotuloLista);
    coluna->addLayout(linhaLista);
    coluna->addWidget(CaixaAceitarRetiradas);
    coluna->addLayout(linhaImportar);
    coluna->addWidget(rotuloResultado);
    coluna->addWidget(TextoResultado, 1);
    coluna->addLayout(botoes);

    connect(EditLista, &QLineEdit::textChanged, this,
            [this] { BotaoImportar->setEnabled(podeImportar()); });
    connect(BotaoEscolher, &QPushButton::clicked, this, &JanelaImportacao::escolherLista);
    connect(BotaoImportar, &QPushButton::clicked, this, &JanelaImportacao::importar);
    connect(BotaoAbrirPrograma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BotaoFechar, &QPushButton::clicked, this, &JanelaImportacao::reject);
    EditLista->setFocus();
}

JanelaImportacao::~JanelaImportacao() {
    if (importando()) execucao_->linha->wait();
}

bool JanelaImportacao::importando() const { return execucao_ != nullptr; }

bool JanelaImportacao::podeImportar() const {
    const QString lista = EditLista->text().trimmed();
    return !importando() && !lista.isEmpty() && lista != listaImportada_;
}

void JanelaImportacao::reject() {
    if (!importando()) QDialog::reject();
}

void JanelaImportacao::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!evento->spontaneous() && !parentWidget()) centralizarNaTela(this);
}

void JanelaImportacao::escolherLista() {
    QFileDialog dialogo(this, QStringLiteral("Escolher a lista de preços"));
    dialogo.setObjectName(QStringLiteral("DialogoLista"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilters({QStringLiteral("Lista de preços (*.xlsx *.XLSX *.csv *.CSV)"),
                            QStringLiteral("Todos os arquivos (*)")});
    // Where the browser put the download.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (QDir(downloads).exists()) dialogo.setDirectory(downloads);
    executarDialogo(dialogo);
    if (dialogo.result() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    EditLista->setText(QDir::toNativeSeparators(dialogo.selectedFiles().first()));
    BotaoImportar->setFocus();
}

void JanelaImportacao::importar() {
    if (!podeImportar()) return;
    execucao_ = std::make_unique<Execucao>();
    execucao_->opcoes.lista = QFile::encodeName(QDir::fromNativeSeparators(EditLista->text().trimmed())).toStdString();
    execucao_->opcoes.pasta = QFile::encodeName(pasta_).toStdString();
    execucao_->opcoes.aceitarRetiradas = !CaixaAceitarRetiradas->isHidden() && CaixaAceitarRetiradas->isChecked();
    Execucao* execucao = execucao_.get();
    execucao_->linha.reset(QThread::create([execucao] { execucao->executar(); }));
    connect(execucao_->linha.get(), &QThread::finished, this, &JanelaImportacao::concluir, Qt::QueuedConnection);
    TextoResultado->setPlainText(QStringLiteral("Importando a lista... Aguarde..."));
    emAndamento(true);
    execucao_->linha->start();
}

void JanelaImportacao::concluir() {
    execucao_->linha->wait();
    const std::unique_ptr<Execucao> execucao = std::move(execucao_);
    if (execucao->resumo) listaImportada_ = EditLista->text().trimmed();
    emAndamento(false);
    if (execucao->resumo) {
        importou_ = true;
        TextoResultado->setPlainText(textoResumo(*execucao->resumo));
        CaixaAceitarRetiradas->setChecked(false);
        CaixaAceitarRetiradas->hide();
        BotaoAbrirPrograma->show();
        BotaoAbrirPrograma->setDefault(true);
        BotaoAbrirPrograma->setFocus();
    } else {
        TextoResultado->setPlainText(textoRecusa(execucao->recusa));
        CaixaAceitarRetiradas->setVisible(execucao->retiradaExcessiva);
        TextoResultado->setFocus();
    }
    emit importacaoConcluida();
}

void JanelaImportacao::emAndamento(bool andamento) {
    BarraProgresso->setVisible(andamento);
    for (QWidget* w : std::initializer_list<QWidget*>{EditLista, BotaoEscolher, CaixaAceitarRetiradas, BotaoImportar,
                                                     BotaoAbrirPrograma, BotaoFechar})
        w->setEnabled(!andamento);
    if (!andamento) BotaoImportar->setEnabled(podeImportar());
}
