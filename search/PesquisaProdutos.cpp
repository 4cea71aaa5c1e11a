#include "search/PesquisaProdutos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "search/ControlesPesquisa.h"
#include "search/ModeloGradeProdutos.h"
#include "search/OperacaoPesquisa.h"

namespace {

QString produtoNaoEncontrado(const QString& valor, const char* complemento) {
    return QStringLiteral("ATENÇÃO!!! Produto não encontrado: [") + valor + QStringLiteral("]. ") +
           QString::fromUtf8(complemento);
}

}  // namespace

PesquisaProdutos::PesquisaProdutos(ContextoPesquisa contexto, QWidget* area)
    : QWidget(area), contexto_(std::move(contexto)) {
    setObjectName(QStringLiteral("PesquisaProdutos"));
    montar(area);
    ligar();
}

PesquisaProdutos::~PesquisaProdutos() { disconnect(focoNaJanela_); }

void PesquisaProdutos::montar(QWidget* area) {
    auto* preencher = new QVBoxLayout(area);
    preencher->setContentsMargins(0, 0, 0, 0);
    preencher->addWidget(this);

    LabelPesquisar = new QLabel(QStringLiteral("<< ---------------------------------------------------   PESQUISAR    "
                                               "--------------------------------------------------- >>"),
                                this);
    LabelPesquisar->setObjectName(QStringLiteral("LabelPesquisar"));
    LabelPesquisar->setAlignment(Qt::AlignCenter);
    QFont negrito = LabelPesquisar->font();
    negrito.setBold(true);
    LabelPesquisar->setFont(negrito);

    PageControlFiltrar = new QTabWidget(this);
    PageControlFiltrar->setObjectName(QStringLiteral("PageControlFiltrar"));
    TabSheetPesquisaPrincipal = new QWidget;
    TabSheetPesquisaPrincipal->setObjectName(QStringLiteral("TabSheetPesquisaPrincipal"));
    TabSheetPesquisaAuxiliar = new QWidget;
    TabSheetPesquisaAuxiliar->setObjectName(QStringLiteral("TabSheetPesquisaAuxiliar"));
    PageControlFiltrar->addTab(TabSheetPesquisaPrincipal, QStringLiteral("[ Pesquisa &Principal ]"));
    PageControlFiltrar->addTab(TabSheetPesquisaAuxiliar, QStringLiteral("[ Pesquisa &Auxiliar ]"));

    // Each box under its label, as one column.
    auto coluna = [](CaixaPesquisa* caixa, const QString& rotulo, int largura) {
        auto* titulo = new QLabel(rotulo, caixa->parentWidget());
        titulo->setBuddy(caixa);
        caixa->setFixedWidth(largura);
        auto* l = new QVBoxLayout;
        l->setSpacing(1);
        l->addWidget(titulo);
        l->addWidget(caixa);
        return l;
    };
    LabeledEditDescricaoProduto =
        new CaixaPesquisa(QStringLiteral("LabeledEditDescricaoProduto"), 35, TabSheetPesquisaPrincipal);
    LabeledEditCodigoDeBarrasProduto =
        new CaixaPesquisa(QStringLiteral("LabeledEditCodigoDeBarrasProduto"), 14, TabSheetPesquisaPrincipal);
    LabeledEditPrincipioAtivoNome =
        new CaixaPesquisa(QStringLiteral("LabeledEditPrincipioAtivoNome"), 35, TabSheetPesquisaPrincipal);
    auto* principal = new QHBoxLayout(TabSheetPesquisaPrincipal);
    principal->setContentsMargins(4, 2, 4, 2);
    principal->addLayout(coluna(LabeledEditDescricaoProduto, QStringLiteral("Descrição:"), 210));
    principal->addLayout(coluna(LabeledEditCodigoDeBarrasProduto, QStringLiteral("Código de Barras:"), 120));
    principal->addLayout(coluna(LabeledEditPrincipioAtivoNome, QStringLiteral("&Princípio Ativo"), 190));
    principal->addStretch();
    QWidget::setTabOrder(LabeledEditDescricaoProduto, LabeledEditCodigoDeBarrasProduto);
    QWidget::setTabOrder(LabeledEditCodigoDeBarrasProduto, LabeledEditPrincipioAtivoNome);

    LabeledEditCodigoProduto =
        new CaixaPesquisa(QStringLiteral("LabeledEditCodigoProduto"), 6, TabSheetPesquisaAuxiliar);
    auto* auxiliar = new QHBoxLayout(TabSheetPesquisaAuxiliar);
    auxiliar->setContentsMargins(4, 2, 4, 2);
    auxiliar->addLayout(coluna(LabeledEditCodigoProduto,
                               QStringLiteral("Código do Produto na Revista (ou arquivo) VELTRANOS Corvan:"), 80));
    auxiliar->addStretch();

    LabelF6Descricao =
        new RotuloClicavel(QStringLiteral("LabelF6Descricao"), QStringLiteral("F6: por Descrição"), this);
    LabelF7CodigoDeBarras =
        new RotuloClicavel(QStringLiteral("LabelF7CodigoDeBarras"), QStringLiteral("F7: por Código de Barras"), this);
    LabelF8ListarTodos = new RotuloClicavel(QStringLiteral("LabelF8ListarTodos"),
                                            QStringLiteral("F8: Listar TODOS os Produtos (Limpar Filtro)"), this);
    for (QLabel* rotulo : {LabelF6Descricao, LabelF7CodigoDeBarras, LabelF8ListarTodos}) {
        rotulo->setFont(negrito);
        QPalette azul = rotulo->palette();
        azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
        rotulo->setPalette(azul);
    }

    LabelDicaGenerico = new QLabel(QStringLiteral("p/ GENÉRICO, iniciar Descrição com: "), this);
    LabelDicaGenerico->setObjectName(QStringLiteral("LabelDicaGenerico"));
    LabelDicaAsteriscos = new QLabel(QStringLiteral("**"), this);
    LabelDicaAsteriscos->setObjectName(QStringLiteral("LabelDicaAsteriscos"));
    QFont grande = negrito;
    grande.setPointSize(20);
    LabelDicaAsteriscos->setFont(grande);
    QPalette vermelho = LabelDicaAsteriscos->palette();
    vermelho.setColor(QPalette::WindowText, QColor(192, 0, 0));
    LabelDicaAsteriscos->setPalette(vermelho);
    // The hint keeps its room while hidden, so nothing beside it moves when it shows.
    for (QLabel* dica : {LabelDicaGenerico, LabelDicaAsteriscos}) {
        QSizePolicy politica = dica->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        dica->setSizePolicy(politica);
        dica->hide();
    }

    auto* teclas = new QHBoxLayout;
    teclas->addWidget(LabelF6Descricao);
    teclas->addSpacing(16);
    teclas->addWidget(LabelF7CodigoDeBarras);
    teclas->addStretch();
    auto* dica = new QHBoxLayout;
    dica->addWidget(LabelDicaGenerico);
    dica->addWidget(LabelDicaAsteriscos);
    dica->addStretch();
    auto* lado = new QVBoxLayout;
    lado->setSpacing(0);
    lado->addLayout(teclas);
    lado->addWidget(LabelF8ListarTodos);
    lado->addLayout(dica);
    lado->addStretch();

    auto* abaixo = new QHBoxLayout;
    abaixo->setContentsMargins(0, 0, 0, 0);
    abaixo->addWidget(PageControlFiltrar);
    abaixo->addSpacing(8);
    abaixo->addLayout(lado, 1);
    auto* tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);
    tudo->addWidget(LabelPesquisar);
    tudo->addLayout(abaixo, 1);
}

void PesquisaProdutos::ligar() {
    const std::pair<CaixaPesquisa*, void (PesquisaProdutos::*)()> pesquisas[] = {
        {LabeledEditDescricaoProduto, &PesquisaProdutos::PesquisarDescricao},
        {LabeledEditCodigoDeBarrasProduto, &PesquisaProdutos::PesquisarCodigoDeBarras},
        {LabeledEditPrincipioAtivoNome, &PesquisaProdutos::PesquisarPrincipioAtivo},
        {LabeledEditCodigoProduto, &PesquisaProdutos::PesquisarCodigoProduto},
    };
    for (auto [caixa, pesquisa] : pesquisas) {
        connect(caixa, &QLineEdit::returnPressed, this,
                [this, pesquisa] { relatandoErro([&] { (this->*pesquisa)(); }); });
        // Every box starts empty when entered; for the description that also runs the (idle) seek.
        connect(caixa, &CaixaPesquisa::entrou, caixa, &QLineEdit::clear);
    }
    connect(LabeledEditDescricaoProduto, &QLineEdit::textChanged, this,
            [this](const QString& texto) { relatandoErro([&] { BuscaIncrementalDescricao(texto); }); });
    connect(PageControlFiltrar, &QTabWidget::currentChanged, this, [this](int aba) {
        if (trocandoAbaPorCodigo_) return;
        (aba == 0 ? LabeledEditDescricaoProduto : LabeledEditCodigoProduto)->entrar();
    });

    connect(LabelF6Descricao, &RotuloClicavel::clicado, this, &PesquisaProdutos::AcaoF6);
    connect(LabelF7CodigoDeBarras, &RotuloClicavel::clicado, this, &PesquisaProdutos::AcaoF7);
    connect(LabelF8ListarTodos, &RotuloClicavel::clicado, this, &PesquisaProdutos::AcaoF8);

    focoNaJanela_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        // The generic hint shows exactly while the description box has the focus, however the
        // focus came or went (a message box over the window takes it too).
        const bool naDescricao = agora == LabeledEditDescricaoProduto;
        LabelDicaGenerico->setVisible(naDescricao);
        LabelDicaAsteriscos->setVisible(naDescricao);
        // Leaving the page for another control of the window repaints it before whatever comes
        // next. A null target is the window losing its activation (or closing), which is no exit.
        QWidget* pagina = contexto_.pagina;
        if (!pagina || !antes || !agora || !pagina->isAncestorOf(antes) || pagina->isAncestorOf(agora)) return;
        QWidget* janela = pagina->window();
        if (agora->window() != janela || !janela->isVisible()) return;
        janela->repaint();
        QCoreApplication::processEvents();
    });
}

xbase::Table* PesquisaProdutos::tabela() const {
    return DataModuleZovBalanco ? DataModuleZovBalanco->ApolloTableZovBal.get() : nullptr;
}

int PesquisaProdutos::ordem(const char* sufixo) const {
    return DataModuleZovBalanco ? DataModuleZovBalanco->ordem(QLatin1String(sufixo)) : 0;
}

void PesquisaProdutos::focarGrade() {
    if (contexto_.grade) contexto_.grade->setFocus();
}

void PesquisaProdutos::selecionarAbaPrincipal() {
    trocandoAbaPorCodigo_ = true;
    PageControlFiltrar->setCurrentIndex(0);
    trocandoAbaPorCodigo_ = false;
}

void PesquisaProdutos::MostrarProdutos(TMostrarProdutosTipo tipo) {
    xbase::Table* t = tabela();
    if (!t) return;
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    if (tipo == tmptTodos) {
        t->setOrder(ordem("22"));
        contexto_.FiltroAtivo = true;
        // Every record passes: the right operand's length (none) governs the comparison.
        if (t->query("DESCRICAO = ''") <= 0) {
            avisarNaoEncontrado(QStringLiteral("ATENÇÃO!!! Produtos não encontrados."));
            return;
        }
    } else {
        t->query("");
        t->setOrder(ordem(tipo == tmptProdutosIncluidos ? "20" : "21"));
        contexto_.FiltroAtivo = false;
    }
    t->last();
    t->first();
    if (tipo != tmptTodos) {
        MostrarResultadoPesquisa();
        // The second product, not the first, is selected when the list has two or more.
        t->next();
    }
    if (contexto_.paginaVisivel && contexto_.paginaVisivel()) focarGrade();
}

void PesquisaProdutos::MostrarResultadoPesquisa() {
    xbase::Table* t = tabela();
    const int quantidade = t ? t->queryRecCount() : 0;
    FecharAguarde();
    mensagens().mensagem(QStringLiteral("Pesquisa realizada! Quantidade de produtos encontrados: ") +
                         QString::number(quantidade) + QStringLiteral("\r\n") +
                         QStringLiteral("Veja os resultados na lista de produtos <F2-Visualização> ou imprima os "
                                        "resultados em <F4-Impressão>."));
}

QString PesquisaProdutos::inicioPesquisa(const CaixaPesquisa* caixa) {
    if (contexto_.FiltroAtivo) {
        // The flag drops even when the full list could not be shown.
        struct Baixar {
            bool& filtro;
            ~Baixar() { filtro = false; }
        } baixar{contexto_.FiltroAtivo};
        MostrarProdutos(tmptTodos);
    }
    return caixa->text().trimmed();
}

void PesquisaProdutos::PesquisarDescricao() {
    xbase::Table* t = tabela();
    if (!t) return;
    const QString texto = inicioPesquisa(LabeledEditDescricaoProduto);
    if (texto.isEmpty()) {
        mensagens().mensagem(QStringLiteral("Por favor informe algo na DESCRIÇÃO para pesquisar..."));
        return;
    }
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    t->setOrder(ordem("22"));
    if (!t->locate("DESCRICAO", paraWindows1252(texto), {.partialKey = true, .caseInsensitive = true})) {
        avisarNaoEncontrado(produtoNaoEncontrado(texto, "Por favor verifique a Descrição informada."));
    }
    focarGrade();
}

void PesquisaProdutos::BuscaIncrementalDescricao(const QString& texto) {
    if (texto.trimmed().isEmpty() || contexto_.FiltroAtivo) return;
    xbase::Table* t = tabela();
    if (!t) return;
    // Also ends the new and altered views, whose orders share this key.
    if (const int o = ordem("22"); t->indexOrd() != o) t->setOrder(o);
    struct Restaurar {
        xbase::Table* t;
        ~Restaurar() {
            t->setExact(true);
            t->setSoftSeek(false);
        }
    } restaurar{t};
    t->setExact(false);
    t->setSoftSeek(true);
    // As typed, trailing blanks included: they are part of what the key must begin with.
    t->seek(paraWindows1252(texto));
}

void PesquisaProdutos::PesquisarCodigoDeBarras() {
    xbase::Table* t = tabela();
    if (!t) return;
    const QString texto = inicioPesquisa(LabeledEditCodigoDeBarrasProduto);
    bool numero = false;
    qint64 codigo = texto.toLongLong(&numero);
    if (!numero) codigo = 0;
    if (codigo == 0) {
        mensagens().mensagem(QStringLiteral("Por favor informe um CÓDIGO de BARRAS válido para pesquisar..."));
        return;
    }
    contexto_.isPesquisaCodBar = true;
    struct Fim {
        bool& pesquisando;
        ~Fim() {
            pesquisando = false;
            FecharAguarde();
        }
    } fim{contexto_.isPesquisaCodBar};
    MostrarAguarde(QString());
    static const std::pair<const char*, const char*> campos[] = {
        {"10", "CODBAR"}, {"11", "CODBAR2"}, {"12", "CODBAR3"}, {"13", "CODBAR4"}, {"14", "CODBAR5"}};
    const std::string valor = std::to_string(codigo);
    for (auto [sufixo, campo] : campos) {
        t->setOrder(ordem(sufixo));
        if (t->locate(campo, valor, {.partialKey = true, .caseInsensitive = true})) {
            focarGrade();
            return;
        }
    }
    avisarNaoEncontrado(
        produtoNaoEncontrado(QString::number(codigo), "Por favor verifique o Código de Barras informado."));
}

void PesquisaProdutos::PesquisarCodigoProduto() {
    xbase::Table* t = tabela();
    if (!t) return;
    const QString texto = inicioPesquisa(LabeledEditCodigoProduto);
    bool numero = false;
    int codigo = texto.toInt(&numero);
    if (!numero) codigo = 0;
    if (codigo == 0) {
        mensagens().mensagem(QStringLiteral("Por favor informe um CÓDIGO de PRODUTO válido para pesquisar..."));
        return;
    }
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    t->setOrder(ordem("2"));
    if (!t->locate("NR_PRODUTO", std::to_string(codigo), {.partialKey = false, .caseInsensitive = true})) {
        avisarNaoEncontrado(produtoNaoEncontrado(QString::number(codigo), "Por favor verifique o Código informado."));
    }
    focarGrade();
}

void PesquisaProdutos::PesquisarPrincipioAtivo() {
    xbase::Table* t = tabela();
    if (!t) return;
    const QString texto = inicioPesquisa(LabeledEditPrincipioAtivoNome);
    if (texto.isEmpty()) {
        mensagens().mensagem(QStringLiteral("Por favor informe algo no PRINCÍPIO ATIVO para pesquisar..."));
        return;
    }
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    {
        SuspensaoGrade suspensao(contexto_.grade);
        t->setOrder(ordem("8"));
        if (!t->locate("PRINATVNOM", paraWindows1252(texto), {.partialKey = true, .caseInsensitive = true})) {
            avisarNaoEncontrado(QStringLiteral("ATENÇÃO!!! Produto com Princípio Ativo não encontrado: [") + texto +
                                QStringLiteral("]. Por favor verifique o Princípio Ativo informado."));
        }
    }
    focarGrade();
}

void PesquisaProdutos::AcaoF6() {
    if (!contexto_.paginaVisivel || !contexto_.paginaVisivel()) return;
    selecionarAbaPrincipal();
    LabeledEditDescricaoProduto->entrar();
}

void PesquisaProdutos::AcaoF7() {
    if (!contexto_.paginaVisivel || !contexto_.paginaVisivel()) return;
    selecionarAbaPrincipal();
    LabeledEditCodigoDeBarrasProduto->entrar();
}

void PesquisaProdutos::AcaoF8() {
    if (!contexto_.paginaVisivel || !contexto_.paginaVisivel()) return;
    relatandoErro([this] { MostrarProdutos(tmptTodos); });
}
