#pragma once
#include <QWidget>

class QLabel;

// The foot of the print page: the picture that opens the publisher's web site, between two teal
// bands that tell of the prescription calculator.
class FaixaSiteImpressao : public QWidget {
    Q_OBJECT
public:
    explicit FaixaSiteImpressao(QWidget* parent = nullptr);

    // Opens the publisher's web site; no wait message.
    void ImageSiteImpressaoClick();

    QLabel* LabelNovaFacilidade;
    QLabel* ImageSiteImpressao;
    QLabel* LabelSelecioneMedicamentos;
};
