/*
 * Writes the installation's pictures and manual into a folder, skipping any that already exist.
 * Each file pairs a name with a function that produces its bytes, so a picture is drawn and
 * encoded only when its file is missing. Pictures are drawn by FigurasPrograma and encoded as
 * 8-bit BMPs; the manual comes from manualCalculadoraPdf.
 */
#include "imagens/ArquivosInstalacao.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <stdexcept>

#include "imagens/FigurasPrograma.h"
#include "imagens/ManualCalculadora.h"
#include "xbase/dbf.h"
#include "xbase/file_path.h"

namespace {

// Converts to an 8-bit palette without dithering and encodes the result as BMP in memory, not on
// disk.
QByteArray bitmap(const QImage& figura) {
    // Our pictures have few colours: 8 bits per pixel keep every one of them.
    const QImage paleta = figura.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    paleta.save(&saida, "BMP");
    return bytes;
}

}  // namespace

// For example, 3 gives "3.bmp".
QString arquivoAnuncio(int numero) { return QString::number(numero) + QStringLiteral(".bmp"); }

QStringList gravarArquivosInstalacao(const QString& pasta) {
    const std::pair<QString, std::function<QByteArray()>> arquivos[] = {
        {arquivoAnuncio(1), [] { return bitmap(figuraAnuncio(1)); }},
        {arquivoAnuncio(2), [] { return bitmap(figuraAnuncio(2)); }},
        {arquivoAnuncio(3), [] { return bitmap(figuraAnuncio(3)); }},
        {arquivoAnuncio(4), [] { return bitmap(figuraAnuncio(4)); }},
        {QString::fromLatin1(kArquivoAbertura), [] { return bitmap(figuraAbertura()); }},
        {QString::fromLatin1(kArquivoManualCalculadora), manualCalculadoraPdf},
    };
    QStringList gravados;
    for (const auto& [nome, conteudo] : arquivos) {
        // The existence check goes through resolvePath, which is what lets a file in another
        // letter case count as present.
        const QString existente =
            QString::fromStdString(xbase::resolvePath(pasta.toStdString(), nome.toStdString()));
        if (QFileInfo::exists(existente)) continue;
        QFile arquivo(QDir(pasta).filePath(nome));
        // The contents are produced only after the check, so a file already present costs no
        // drawing.
        const QByteArray bytes = conteudo();
        // A failed open, a short write or a failed flush throws; files written earlier in the loop
        // stay on disk and their names are not returned.
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.flush())
            throw std::runtime_error("não foi possível gravar " + arquivo.fileName().toStdString() + ": " +
                                     arquivo.errorString().toStdString());
        gravados << nome;
    }
    return gravados;
}
