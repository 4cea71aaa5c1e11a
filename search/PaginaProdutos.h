#pragma once
#include <QWidget>
#include <functional>

// The main window's page that holds the grid and the search tabs, as the panels on it see it:
// their keys act only while it is the page shown.
struct PaginaProdutos {
    QWidget* widget = nullptr;
    // True while the main window shows the page.
    std::function<bool()> mostrada;

    bool visivel() const { return mostrada && mostrada(); }
};
