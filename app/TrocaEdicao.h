#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "app/Temporizador.h"
#include "data/UnitDMZovBalanco.h"

class TFormPrincipal;

// Follows the catalogue folder while the program runs. When the month's list was imported into it
// (or another computer copied a catalogue over it), the program opens the new edition in place of
// the old one, keeps the calculator's list with its prices read again, and says in one message
// what changed. It looks before each key or click on the main window, when the window is
// activated, and every few seconds while it is the active window. When the new edition cannot be
// opened the program ends, but never with a prescription in the calculator without asking.
class TrocaEdicao : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervaloMs = 2000;

    TrocaEdicao(TFormPrincipal& principal, AcessoDados dados);
    ~TrocaEdicao() override;

    // Before a key or click reaches the main window: false when it must not go on, because the
    // catalogue is being or was just switched under it, or could not be.
    bool AntesDaAcao();

    // The clock of the periodic look (a Qt timer until a test gives its own), started here.
    void definirTemporizador(std::unique_ptr<Temporizador> temporizador);
    Temporizador& temporizador() { return *temporizador_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    enum class Momento { Acao, Espera };
    // True when the catalogue is the one open (or the attendant chose to go on with it).
    bool verificar(Momento momento);
    void trocar(TDataModuleZovBalanco& dm, const std::string& identidade);
    void naoTrocou(const QString& motivo, const std::string& identidade);

    TFormPrincipal& principal_;
    AcessoDados dados_;
    std::unique_ptr<Temporizador> temporizador_;
    bool trocando_ = false;
    // Tables replaced while the edition record stayed: an import moves the record in last, so the
    // look that sees this waits for the next one before switching.
    bool esperandoEdicao_ = false;
    // The folder as it was when the switch last failed: not tried again until it changes (the
    // attendant went on with the open edition, or the program is ending).
    std::string identidadeRecusada_;
};
