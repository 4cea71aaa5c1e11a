#pragma once
#include <functional>

class QWidget;

// Runs `acao` when the left mouse button is released over `figura` (a click on a picture).
void aoClicar(QWidget* figura, std::function<void()> acao);
