#pragma once
#include <QImage>

// The program's pictures, drawn by us from rectangles and our own letters. Flat colours, no
// smoothing: each has a few dozen colours at most, so the files stay small as 8-bit bitmaps.

// The banner files n.bmp, n in 1..4 (112 x 440).
QImage figuraAnuncio(int numero);
// The banner built into the window, shown until the first banner file (112 x 440).
QImage figuraAnuncioEmbutido();
// The wait window's picture, spl01.bmp (672 x 480).
QImage figuraAbertura();
// The main window's footer strip (600 x 26).
QImage figuraRodape();
// The print page's picture that leads to the publisher's site (480 x 100).
QImage figuraSiteImpressao();
// The small page beside the calculator's button that opens its manual (24 x 24, clear around it).
QImage figuraManual();
