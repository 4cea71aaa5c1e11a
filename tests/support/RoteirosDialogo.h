#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <deque>
#include <functional>

#include "ui/DialogoModal.h"

// Runs `roteiro` on a shown dialog instead of a modal loop: the dialog is active while the script
// runs, a dialog the script leaves open is closed as by its close box, and afterwards, as after a
// modal loop (also one that ends by an error), the window that opened it is active again.
inline void executarRoteiro(QDialog& d, const std::function<void(QDialog&)>& roteiro) {
    QWidget* antes = QApplication::activeWindow();
    d.show();
    // The dialog's own window, not its parent's activation that it shares.
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == d.windowHandle(); }));
    auto fim = [&] {
        if (d.isVisible()) d.close();
        if (antes) {
            antes->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == antes->windowHandle(); }));
        }
    };
    try {
        roteiro(d);
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

// Drives every dialog that opens with the same script while it exists.
class RoteiroDialogo {
public:
    explicit RoteiroDialogo(std::function<void(QDialog&)> roteiro) {
        instalarExecutorDialogo([roteiro = std::move(roteiro), this](QDialog& d) {
            ++aberturas;
            executarRoteiro(d, roteiro);
        });
    }
    ~RoteiroDialogo() { instalarExecutorDialogo({}); }
    int aberturas = 0;
};

// Drives the dialogs in the order they open, one script each; a script may open another dialog,
// which takes the next script. Scripts left over at the end are a failure.
class Roteiros {
public:
    explicit Roteiros(std::deque<std::function<void(QDialog&)>> roteiros) : roteiros_(std::move(roteiros)) {
        instalarExecutorDialogo([this](QDialog& d) {
            ++aberturas;
            if (roteiros_.empty()) {
                ADD_FAILURE() << "no script for " << d.objectName().toStdString();
                executarRoteiro(d, [](QDialog&) {});
                return;
            }
            auto roteiro = std::move(roteiros_.front());
            roteiros_.pop_front();
            executarRoteiro(d, roteiro);
        });
    }
    ~Roteiros() {
        instalarExecutorDialogo({});
        EXPECT_TRUE(roteiros_.empty()) << roteiros_.size() << " scripts left";
    }
    int aberturas = 0;

private:
    std::deque<std::function<void(QDialog&)>> roteiros_;
};
