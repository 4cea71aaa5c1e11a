#pragma once
#include <QFrame>
#include <functional>
#include <memory>

#include "app/Temporizador.h"

class QLabel;
struct LinhaSequencia;

// The banner column along the main window's right edge: a banner that the next one of a fixed
// sequence replaces every 7 seconds, and whose click opens the publisher's click-registration
// address with the pharmacy, the machine and the banner's advertiser and campaign.
class PainelPublicidade : public QFrame {
    Q_OBJECT
public:
    // Where the column reads what it sends and shows, at the moment it needs it.
    struct Fontes {
        std::function<QString()> pastaPrograma;  // holds the banner files
        std::function<QString()> documento;      // the pharmacy's document digits
        std::function<QString()> computador;     // the machine prefix
    };
    PainelPublicidade(Fontes fontes, QWidget* parent = nullptr);
    ~PainelPublicidade() override;

    // The built-in banner's values, and the timer started.
    void IniciarPublicidade();
    // The timer's tick: the next banner file, or the end of the program when it is missing.
    void TimerPublicidadeTimer();
    // Opens the click-registration address inside a wait message, then starts the timer again.
    void ImagePublicidadeClick();

    // Replaces the timer; when the old one ran, the new one starts at once.
    void definirTemporizador(std::unique_ptr<Temporizador> temporizador);
    Temporizador& temporizador() { return *temporizador_; }
    // How the pause after opening the address is spent: a blocking sleep of `ms` milliseconds.
    std::function<void(int ms)> Esperar;

    static constexpr int kIntervaloMs = 7000;
    static constexpr int kEsperaAposCliqueMs = 3000;

    // Number of the banner file loaded at the next tick.
    int fPublicidade = 1;
    // Advertiser and campaign of the banner on screen.
    int fAnunciante = 0;
    int fCampanha = 0;
    QString fPublicidadeHint;
    // The four query parameters of the last click, each "name=value".
    QString fClickCNPJDrogaria;
    QString fClickNomeComputador;
    QString fClickAnunciante;
    QString fClickCampanha;
    // The address opened by the last click.
    QString fPublicidadeSite;

    QLabel* LabelImportante;
    QLabel* LabelCliqueParaAbrir;
    QLabel* ImagePublicidade;
    QLabel* LabelImportanteRodape;

private:
    void mostrarValores(const LinhaSequencia& linha);

    Fontes fontes_;
    std::unique_ptr<Temporizador> temporizador_;
};

// A query parameter of the click-registration address: `nome` + "=" + `valor`, the value
// percent-encoded as a URL query requires (digits, letters, "-", ".", "_" and "~" stay as they are).
QString parametroClique(const QString& nome, const QString& valor);
