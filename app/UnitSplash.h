#pragma once
#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/Aguarde.h"

class QLabel;
class QProgressBar;
class QTimer;

// Tells whether a barcode search is running; the wait window then shows its text only.
using PesquisaCodBarEmCurso = std::function<bool()>;

// The wait window: a message, a progress bar and the publisher's picture.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    // The picture "spl01.bmp" is read from `pastaPrograma`; `pesquisaCodBar` may be empty (no search
    // runs).
    explicit TFormSplash(const QString& pastaPrograma, PesquisaCodBarEmCurso pesquisaCodBar = {},
                         QWidget* parent = nullptr);

    // "Mensagem: " + texto; the default reading text when `texto` is empty.
    void definirMensagem(const QString& texto);
    // Run once each time the window becomes visible: starts the picture's timer while the system
    // starts (not during a barcode search) and loads the picture.
    void FormShow();
    // Loads the picture again; a missing or unreadable file keeps the one shown.
    void CarregarImagem();
    // True while one of its own handlers runs (it must then not be destroyed at once).
    bool ocupada() const { return ocupada_ > 0; }

    QLabel* LabelAbrindoBD;
    QProgressBar* ProgressBar1;
    QLabel* Image1;
    QTimer* Timer1;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString pastaPrograma_;
    PesquisaCodBarEmCurso pesquisaCodBar_;
    int ocupada_ = 0;
};

// The wait message shown in a TFormSplash created on demand and destroyed when it closes.
class AguardeJanela : public IndicadorAguarde {
public:
    explicit AguardeJanela(QString pastaPrograma = QCoreApplication::applicationDirPath());
    ~AguardeJanela() override;

    void mostrar(const QString& texto) override;
    void fechar() override;
    // With no wait window shown the three progress operations do nothing.
    void avancar(int passos) override;
    void zerar() override;
    void completar() override;

    TFormSplash* janela() const { return janela_.get(); }
    // The folder the picture is read from by the windows shown from now on.
    void definirPasta(const QString& pastaPrograma) { pastaPrograma_ = pastaPrograma; }
    // What the windows shown from now on ask whether a barcode search is running.
    void definirPesquisaCodBar(PesquisaCodBarEmCurso pesquisaCodBar) { pesquisaCodBar_ = std::move(pesquisaCodBar); }

private:
    void exibir();

    QString pastaPrograma_;
    PesquisaCodBarEmCurso pesquisaCodBar_;
    std::unique_ptr<TFormSplash> janela_;
};
