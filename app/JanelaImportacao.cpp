/*
 * Runs the monthly price-list import from a dialog. The person names a file, and importar gives it
 * to an Execucao that runs the importer on its own QThread. concluir, queued on the thread's
 * finish, puts the outcome on screen. While a run lasts, execucao_ is set, the inputs are
 * disabled, and a 200 ms timer copies the row counter into a label; cancelar and reject only raise
 * an atomic flag that the importer polls. A refusal for too many withdrawals or an older list
 * shows a checkbox, and the next import passes its tick on as an override.
 */
#include "app/JanelaImportacao.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <optional>

#include "app/ProgramaAberto.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "ui/DialogoModal.h"
#include "ui/Estilo.h"

namespace {

// The regulator's page where each month's lists are published.
const QString kPaginaListas = QStringLiteral("https://www.gov.br/anvisa/pt-br/assuntos/medicamentos/cmed/precos");

// Builds the summary, one fact per line, with the month converted from Windows-1252 and each
// refused row indented by two spaces. An edicaoAnterior that is not above zero reads as a new
// catalogue.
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

// Applied to exception texts, whose ending is not known in advance.
QString comPonto(QString texto) {
    if (!texto.endsWith(QLatin1Char('.'))) texto += QLatin1Char('.');
    return texto;
}

// The import's refusals that can be forced end by naming the tool's option ("; para ...
// repita com --opcao"); the window offers its box instead.
QString semOpcaoDaFerramenta(QString motivo) {
    // For "lista antiga; para aceitar repita com --forcar", " --" is found and the last "; "
    // before it marks the clause, so "lista antiga" is kept. A text with no " --", or no "; "
    // before it, stays whole. Position zero is left too, so the text never becomes empty.
    const qsizetype opcao = motivo.indexOf(QLatin1String(" --"));
    const qsizetype clausula = opcao < 0 ? -1 : motivo.lastIndexOf(QLatin1String("; "), opcao);
    if (clausula > 0) motivo.truncate(clausula);
    return motivo;
}

}  // namespace

// One import on its own thread; the window reads the result once the thread has finished. While
// it runs, the stop request and the rows read are all that both threads touch.
struct JanelaImportacao::Execucao {
    OpcoesImportacao opcoes;
    Importador importador;
    // Set only when the importer returned; it stays empty after any exception.
    std::optional<ResumoImportacao> resumo;
    // The refusal text; it stays empty after a cancel.
    QString recusa;
    bool retiradaExcessiva = false;
    bool listaAnterior = false;
    bool cancelada = false;
    // Written by the window's thread and read by the importer through acompanhamento.cancelado.
    // exchange in cancelar relies on it being atomic.
    std::atomic<bool> cancelamentoPedido{false};
    // Written by the importer and read by mostrarLinhasLidas. Relaxed order is enough because only
    // the count itself is shown; no other data is published with it.
    std::atomic<size_t> linhasLidas{0};
    // The worker thread. Its function uses this Execucao, so it must be waited on before the
    // Execucao is freed.
    std::unique_ptr<QThread> linha;

    Execucao() {
        // Both callbacks capture this. That holds because the Execucao itself never moves; only
        // the unique_ptr holding it is moved.
        opcoes.acompanhamento.linhasLidas = [this](size_t n) { linhasLidas.store(n, std::memory_order_relaxed); };
        opcoes.acompanhamento.cancelado = [this] { return cancelamentoPedido.load(); };
    }

    void executar() {
        try {
            // A stop asked before the thread began: nothing is read.
            opcoes.acompanhamento.verificarCancelamento();
            resumo = importador(opcoes);
        } catch (const ImportacaoCancelada&) {
            cancelada = true;
        } catch (const ListaAnterior& e) {
            listaAnterior = true;
            recusa = comPonto(semOpcaoDaFerramenta(QString::fromUtf8(e.what()))) +
                     QStringLiteral(" Confira se escolheu a lista deste mês; se é esta mesmo a lista que quer, marque "
                                    "\"Importar esta lista mesmo assim\" e importe de novo.");
        } catch (const RetiradaExcessiva& e) {
            retiradaExcessiva = true;
            // kMaiorRetirada is shown times 100 and truncated by int, so a value of 0.25 would
            // read "25 %".
            recusa = QStringLiteral("ela retiraria %1 dos %2 produtos do catálogo (mais de %3 %). Confira se baixou "
                                    "a lista inteira; se esses produtos saíram mesmo da lista, marque \"Retirar "
                                    "esses produtos mesmo assim\" e importe de novo.")
                         .arg(e.retirados)
                         .arg(e.listados)
                         .arg(int(kMaiorRetirada * 100));
        } catch (const std::exception& e) {
            // Any other failure is a plain refusal with neither checkbox.
            recusa = comPonto(QString::fromUtf8(e.what()));
        }
    }
};

JanelaImportacao::JanelaImportacao(const QString& pastaCatalogo, QWidget* parent, Importador importador)
    : QDialog(parent), pasta_(pastaCatalogo), importador_(std::move(importador)) {
    setObjectName(QStringLiteral("JanelaImportacao"));
    setWindowTitle(QStringLiteral("Importar a lista oficial de preços"));
    setModal(true);
    setMinimumWidth(620);

    criarAvisos();
    criarControles();
    dispor();
    ligar();
    // Focus starts in the file field, so a path can be typed or pasted at once.
    EditLista->setFocus();
}

// Where to download the list, which folder it goes into, and whether the program is open on it.
void JanelaImportacao::criarAvisos() {
    LabelOndeBaixar = new QLabel(
        QStringLiteral("Baixe a lista de preços máximos ao consumidor (PMC) do mês, como pasta de trabalho (.xlsx) "
                       "ou CSV, da página \"Listas de preços de medicamentos\" da Câmara de Regulação do Mercado de "
                       "Medicamentos (CMED), no site da Anvisa:<br><a href=\"%1\">%1</a><br>e escolha o arquivo "
                       "baixado. A primeira lista cria o catálogo; a de cada mês seguinte traz a próxima edição.")
            .arg(kPaginaListas),
        this);
    LabelOndeBaixar->setObjectName(QStringLiteral("LabelOndeBaixar"));
    LabelOndeBaixar->setWordWrap(true);
    LabelOndeBaixar->setTextFormat(Qt::RichText);
    // openExternalLinks stays off, so a click on the link arrives as linkActivated and is opened
    // through abrirAvisando.
    LabelOndeBaixar->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(LabelOndeBaixar, &QLabel::linkActivated, this, [](const QString& endereco) { abrirAvisando(endereco); });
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
    // Checked once, when the window is built; opening the program later does not reveal the
    // notice.
    LabelProgramaAberto->setVisible(programaAbertoNaPasta(pasta_));

}

void JanelaImportacao::criarControles() {
    EditLista = new QLineEdit(this);
    EditLista->setObjectName(QStringLiteral("EditLista"));
    BotaoEscolher = new QPushButton(QStringLiteral("&Escolher…"), this);
    BotaoEscolher->setObjectName(QStringLiteral("BotaoEscolher"));
    // With auto-default off, focusing this button does not make it the default, so Enter keeps
    // going to BotaoImportar.
    BotaoEscolher->setAutoDefault(false);
    CaixaAceitarRetiradas = new QCheckBox(QStringLiteral("Re&tirar esses produtos mesmo assim"), this);
    CaixaAceitarRetiradas->setObjectName(QStringLiteral("CaixaAceitarRetiradas"));
    // Both boxes stay hidden until a refusal calls for them, and importar treats a hidden box as
    // unticked.
    CaixaAceitarRetiradas->hide();
    CaixaAceitarAnterior = new QCheckBox(QStringLiteral("Importar esta lista &mesmo assim"), this);
    CaixaAceitarAnterior->setObjectName(QStringLiteral("CaixaAceitarAnterior"));
    CaixaAceitarAnterior->hide();
    BotaoImportar = new QPushButton(QStringLiteral("&Importar"), this);
    BotaoImportar->setObjectName(QStringLiteral("BotaoImportar"));
    BotaoImportar->setDefault(true);
    // Disabled until podeImportar holds; the textChanged connection in ligar keeps it current.
    BotaoImportar->setEnabled(false);
    BarraProgresso = new QProgressBar(this);
    BarraProgresso->setObjectName(QStringLiteral("BarraProgresso"));
    BarraProgresso->setAccessibleName(QStringLiteral("Andamento da importação"));
    // The import does not say how far it is: the bar runs without a number.
    BarraProgresso->setRange(0, 0);
    manterLugar(BarraProgresso);
    BarraProgresso->hide();
    LabelLinhasLidas = new QLabel(this);
    LabelLinhasLidas->setObjectName(QStringLiteral("LabelLinhasLidas"));
    manterLugar(LabelLinhasLidas);
    LabelLinhasLidas->hide();
    BotaoCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BotaoCancelar->setObjectName(QStringLiteral("BotaoCancelar"));
    BotaoCancelar->setAutoDefault(false);
    manterLugar(BotaoCancelar);
    BotaoCancelar->hide();
    // The import says its rows from its own thread; the window shows the latest a few times a second.
    relogioAndamento_ = new QTimer(this);
    // 200 ms gives five updates a second.
    relogioAndamento_->setInterval(200);
    TextoResultado = new QPlainTextEdit(this);
    TextoResultado->setObjectName(QStringLiteral("TextoResultado"));
    TextoResultado->setReadOnly(true);
    // Tab moves on to the next control instead of staying in the text, so the buttons below remain
    // reachable by keyboard.
    TextoResultado->setTabChangesFocus(true);
    BotaoAbrirPrograma = new QPushButton(QStringLiteral("&Abrir o programa"), this);
    BotaoAbrirPrograma->setObjectName(QStringLiteral("BotaoAbrirPrograma"));
    // Shown only after a successful import, and its click accepts the dialog.
    BotaoAbrirPrograma->hide();
    BotaoFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    BotaoFechar->setAutoDefault(false);

}

void JanelaImportacao::dispor() {
    auto* rotuloLista = new QLabel(QStringLiteral("&Lista de preços (.xlsx ou .csv):"), this);
    // "&" marks the mnemonic, and the buddy makes Alt+L focus EditLista. The same applies to Alt+R
    // for the result below.
    rotuloLista->setBuddy(EditLista);
    auto* rotuloResultado = new QLabel(QStringLiteral("&Resultado:"), this);
    rotuloResultado->setBuddy(TextoResultado);
    auto* linhaLista = new QHBoxLayout;
    linhaLista->addWidget(EditLista, 1);
    linhaLista->addWidget(BotaoEscolher);
    auto* linhaImportar = new QHBoxLayout;
    linhaImportar->addWidget(BotaoImportar);
    // The bar takes the row's spare width, between BotaoImportar and the counter.
    linhaImportar->addWidget(BarraProgresso, 1);
    linhaImportar->addWidget(LabelLinhasLidas);
    linhaImportar->addWidget(BotaoCancelar);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BotaoAbrirPrograma);
    botoes->addWidget(BotaoFechar);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(LabelOndeBaixar);
    coluna->addWidget(LabelPasta);
    coluna->addWidget(LabelProgramaAberto);
    coluna->addSpacing(6);
    coluna->addWidget(rotuloLista);
    coluna->addLayout(linhaLista);
    coluna->addWidget(CaixaAceitarRetiradas);
    coluna->addWidget(CaixaAceitarAnterior);
    coluna->addLayout(linhaImportar);
    coluna->addWidget(rotuloResultado);
    coluna->addWidget(TextoResultado, 1);
    coluna->addLayout(botoes);

}

void JanelaImportacao::ligar() {
    connect(EditLista, &QLineEdit::textChanged, this,
            [this] { BotaoImportar->setEnabled(podeImportar()); });
    connect(BotaoEscolher, &QPushButton::clicked, this, &JanelaImportacao::escolherLista);
    connect(BotaoImportar, &QPushButton::clicked, this, &JanelaImportacao::importar);
    connect(BotaoCancelar, &QPushButton::clicked, this, &JanelaImportacao::cancelar);
    connect(relogioAndamento_, &QTimer::timeout, this, &JanelaImportacao::mostrarLinhasLidas);
    connect(BotaoAbrirPrograma, &QPushButton::clicked, this, &QDialog::accept);
    // Fechar uses the overridden reject, the same path that Escape and QDialog's close event take.
    connect(BotaoFechar, &QPushButton::clicked, this, &JanelaImportacao::reject);
}

JanelaImportacao::~JanelaImportacao() {
    // No stop is asked here, so the wait lasts until the import ends by itself. Without it,
    // freeing execucao_ would leave the thread using freed memory.
    if (importando()) execucao_->linha->wait();
}

// execucao_ is set from importar until concluir takes it back, so it doubles as the running flag.
bool JanelaImportacao::importando() const { return execucao_ != nullptr; }

bool JanelaImportacao::podeImportar() const {
    const QString lista = EditLista->text().trimmed();
    // After importing "a.csv", typing " a.csv " trims to the same name and the button stays off.
    // Any other path turns it on.
    return !importando() && !lista.isEmpty() && lista != listaImportada_;
}

void JanelaImportacao::reject() {
    if (!importando()) {
        QDialog::reject();
        return;
    }
    // Remembered so that concluir closes the window after the thread has ended, not before.
    fecharAoParar_ = true;
    cancelar();
}

void JanelaImportacao::cancelar() {
    // exchange makes a second Cancelar or Escape do nothing: only the first request changes the
    // text and disables the button.
    if (!importando() || execucao_->cancelamentoPedido.exchange(true)) return;
    TextoResultado->setPlainText(QStringLiteral("Cancelando a importação... Aguarde..."));
    BotaoCancelar->setEnabled(false);
}

void JanelaImportacao::mostrarLinhasLidas() {
    if (!importando()) return;
    const size_t linhas = execucao_->linhasLidas.load(std::memory_order_relaxed);
    // Zero means no row has been counted yet. The count uses Brazilian grouping, so 12345 shows as
    // "12.345".
    LabelLinhasLidas->setText(linhas == 0 ? QStringLiteral("Lendo a lista...")
                                          : QStringLiteral("Linhas lidas: %1")
                                                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                         .toString(static_cast<qulonglong>(linhas))));
}

void JanelaImportacao::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Applied only to a parentless window, and only on shows the program itself makes, not those
    // the window system sends, such as on restoring from minimised.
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
    // Cancelling, or accepting with no file, leaves the field as it was.
    if (dialogo.result() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    // Shown with native separators; importar converts them back before passing the path on.
    EditLista->setText(QDir::toNativeSeparators(dialogo.selectedFiles().first()));
    BotaoImportar->setFocus();
}

void JanelaImportacao::importar() {
    // Repeats the button's rule, so a call while an import runs, or with an empty field, does
    // nothing.
    if (!podeImportar()) return;
    execucao_ = std::make_unique<Execucao>();
    execucao_->importador = importador_;
    // encodeName converts the path to the local 8-bit file-name encoding for the std::string
    // field.
    execucao_->opcoes.lista = QFile::encodeName(QDir::fromNativeSeparators(EditLista->text().trimmed())).toStdString();
    execucao_->opcoes.pasta = QFile::encodeName(pasta_).toStdString();
    // A hidden box counts as unticked, so a tick left over from an earlier refusal does not carry
    // into an unrelated import.
    execucao_->opcoes.aceitarRetiradas = !CaixaAceitarRetiradas->isHidden() && CaixaAceitarRetiradas->isChecked();
    execucao_->opcoes.aceitarAnterior = !CaixaAceitarAnterior->isHidden() && CaixaAceitarAnterior->isChecked();
    // The thread captures only this raw pointer, not the window; execucao_ keeps owning the
    // Execucao.
    Execucao* execucao = execucao_.get();
    execucao_->linha.reset(QThread::create([execucao] { execucao->executar(); }));
    // Queued so that concluir runs on the window's thread, although finished is emitted from the
    // worker thread.
    connect(execucao_->linha.get(), &QThread::finished, this, &JanelaImportacao::concluir, Qt::QueuedConnection);
    TextoResultado->setPlainText(QStringLiteral("Importando a lista... Aguarde..."));
    // Reset for each run, so an Escape during an earlier run cannot close the window after this
    // one.
    fecharAoParar_ = false;
    emAndamento(true);
    // Fills the label at once, before the timer's first tick 200 ms later.
    mostrarLinhasLidas();
    // Started from the event loop: a stop asked before then ends it before anything is read.
    QMetaObject::invokeMethod(this, [execucao] { execucao->linha->start(); }, Qt::QueuedConnection);
}

void JanelaImportacao::concluir() {
    // finished is emitted just before the thread ends. wait makes sure it has ended before the
    // Execucao is freed.
    execucao_->linha->wait();
    // Moving it out clears execucao_, so importando() is false from here on, which podeImportar in
    // emAndamento(false) depends on.
    const std::unique_ptr<Execucao> execucao = std::move(execucao_);
    // Set before emAndamento(false), so the re-enabled check already refuses the same file.
    if (execucao->resumo) listaImportada_ = EditLista->text().trimmed();
    emAndamento(false);
    if (execucao->resumo) {
        importou_ = true;
        TextoResultado->setPlainText(textoResumo(*execucao->resumo));
        // After a success both overrides are cleared, so the next list must be refused again
        // before either can be ticked.
        for (QCheckBox* caixa : {CaixaAceitarRetiradas, CaixaAceitarAnterior}) {
            caixa->setChecked(false);
            caixa->hide();
        }
        BotaoAbrirPrograma->show();
        // The default moves here, so Enter now opens the program.
        BotaoAbrirPrograma->setDefault(true);
        BotaoAbrirPrograma->setFocus();
    } else if (execucao->cancelada) {
        TextoResultado->setPlainText(QStringLiteral("A importação foi cancelada.\n\nO catálogo ficou como estava."));
        EditLista->setFocus();
    } else {
        TextoResultado->setPlainText(textoRecusa(execucao->recusa));
        // Each box shows only for its own refusal, and any other refusal hides it.
        CaixaAceitarRetiradas->setVisible(execucao->retiradaExcessiva);
        CaixaAceitarAnterior->setVisible(execucao->listaAnterior);
        TextoResultado->setFocus();
    }
    // Emitted on every ending, cancelled ones included.
    emit importacaoConcluida();
    // Only a cancelled run closes the window. If the import finished before the stop took effect,
    // its result stays on screen although Escape was pressed.
    if (execucao->cancelada && fecharAoParar_) QDialog::reject();
}

void JanelaImportacao::emAndamento(bool andamento) {
    // The bar, the counter and Cancelar show only during a run. Everything else that could start a
    // run or close the window is disabled, Fechar included.
    for (QWidget* w : std::initializer_list<QWidget*>{BarraProgresso, LabelLinhasLidas, BotaoCancelar})
        w->setVisible(andamento);
    for (QWidget* w : std::initializer_list<QWidget*>{EditLista, BotaoEscolher, CaixaAceitarRetiradas,
                                                     CaixaAceitarAnterior, BotaoImportar, BotaoAbrirPrograma,
                                                     BotaoFechar})
        w->setEnabled(!andamento);
    if (andamento) {
        // Re-enabled because an earlier cancel left it disabled.
        BotaoCancelar->setEnabled(true);
        BotaoCancelar->setFocus();
        relogioAndamento_->start();
    } else {
        relogioAndamento_->stop();
        // The loop above enabled BotaoImportar unconditionally; this puts it back under
        // podeImportar.
        BotaoImportar->setEnabled(podeImportar());
    }
}
