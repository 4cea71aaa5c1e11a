#pragma once
#include <QDialog>
#include <QImage>

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TFormRelInventario;

// The page on screen: drawn from the report when shown, at the preview's zoom; only the page in
// view is kept as a picture.
class FolhaNaTela : public QWidget {
    Q_OBJECT
public:
    explicit FolhaNaTela(TFormRelInventario& relatorio, QWidget* parent = nullptr);
    void mostrar(int pagina, double pixelsPorMm);
    int pagina() const { return pagina_; }
    double pixelsPorMm() const { return pixelsPorMm_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TFormRelInventario& relatorio_;
    int pagina_ = 0;
    double pixelsPorMm_ = 1;
    QImage imagem_;
};

// The report's preview: a modal window, maximised, that opens zoomed to a whole page, with page
// navigation, zoom, printing through the system's print dialog and saving as PDF.
// REQUIRES: the report's pass has run and its snapshot is open while the window lives.
class TFormVisualizacaoRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TFormVisualizacaoRelatorio(TFormRelInventario& relatorio, QWidget* parent = nullptr);

    // Shows the window modally, maximised, on the first page.
    void Exibir();

    int paginaAtual() const { return folha_->pagina(); }
    void irParaPagina(int pagina);  // 0-based, clamped
    // The zoom modes: a whole page in the window, the page's width in the window, a fixed scale.
    void paginaInteira();
    void larguraDaPagina();
    void ampliar(double fator);
    bool ajustadaAPagina() const { return modo_ == Modo::PaginaInteira; }
    double pixelsPorMm() const { return folha_->pixelsPorMm(); }

    // Prints through the system's print dialog; when no printer is installed, the message about
    // printers, which points to "Salvar...".
    void Imprimir();
    // Asks for a file name (PDF first) and writes the PDF of the report shown, with its progress
    // page by page (cancellable), then says how many pages went where.
    void Salvar();

    QToolButton *BotaoPrimeira, *BotaoAnterior, *BotaoProxima, *BotaoUltima;
    QToolButton *BotaoPaginaInteira, *BotaoLargura, *BotaoAmpliar, *BotaoReduzir;
    QToolButton *BotaoImprimir, *BotaoSalvar, *BotaoFechar;
    QSpinBox* EditPagina;
    QLabel* LabelTotalPaginas;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    enum class Modo { PaginaInteira, Largura, Fixo };
    void redesenhar();

    TFormRelInventario& relatorio_;
    QScrollArea* rolagem_;
    FolhaNaTela* folha_;
    Modo modo_ = Modo::PaginaInteira;
    double escalaFixa_ = 1;
};

// The message of a report that could not be generated, previewed or printed.
QString mensagemFalhaRelatorio(const QString& erro);
