#pragma once
#include <QDialog>
#include <functional>

class QFrame;
class QLabel;

// The welcome dialog: a greeting with the publisher's support contacts and a small link to the
// publisher's page on the social network. The main window creates it on first use and keeps it.
class TFormSejaBemVindo : public QDialog {
    Q_OBJECT
public:
    explicit TFormSejaBemVindo(QWidget* parent = nullptr);

    // The welcome text, its lines separated by "\r\n".
    static QString TextoBoasVindas();

    // Shows the dialog modally and returns when it is closed.
    void Exibir();
    // Opens the social page inside a wait message, which stays a moment so the browser can come up.
    void ImageFacebookClick();

    // How the pause after opening the page is spent: a blocking sleep of `ms` milliseconds.
    std::function<void(int ms)> Esperar;
    static constexpr int kEsperaAposAbrirMs = 2000;

    QFrame* PanelCorpo;
    QLabel* LabelBoasVindas;
    QFrame* PanelRodape;
    QLabel* ImageRodape;
    QLabel* ImageFacebook;

protected:
    // Every showing puts the welcome text in the body and centres the dialog on the screen.
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
