#pragma once
#include <QByteArray>

// The calculator's short manual as a one-page PDF, written by hand: plain text in the PDF's
// standard fonts, so it needs nothing installed to be made or read.
QByteArray manualCalculadoraPdf();
