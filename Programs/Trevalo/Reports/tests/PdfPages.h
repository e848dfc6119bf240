#pragma once
// A PDF file's pages as pictures (pdftoppm) and as text (pdftotext), both
// from poppler-utils, so that a test looks at what a reader of the file sees.
#include "Common/Ui/Print/PrintPreview.h"

#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Testing {

inline std::vector<QImage> PdfPageImages(const std::string& pdf, const std::string& folder)
{
    const QString prefix = QString::fromStdString(folder) + "/page";
    QProcess process;
    process.start("pdftoppm", {"-r", "40", "-png", QString::fromStdString(pdf), prefix});
    EXPECT_TRUE(process.waitForFinished(30000)) << "pdftoppm (poppler-utils) missing: run scripts/install-deps";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::vector<QImage> pages;
    QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList({"page*.png"}, QDir::Files, QDir::Name))
        pages.emplace_back(dir.filePath(name));
    return pages;
}

inline std::string PdfText(const std::string& pdf)
{
    QProcess process;
    process.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    EXPECT_TRUE(process.waitForFinished(30000)) << "pdftotext (poppler-utils) missing: run scripts/install-deps";
    return process.readAllStandardOutput().toStdString();
}

// The share of pixels that are not near white.
inline double InkShare(const QImage& page)
{
    if (page.isNull())
        return 0;
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    long long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(line[x]) < 200;
    }
    return static_cast<double>(ink) / (static_cast<double>(image.width()) * image.height());
}

// The share of pixels whose colour is strongly saturated (chart bars, pie slices).
inline double ColourShare(const QImage& page)
{
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    long long colour = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colour += QColor(line[x]).hsvSaturation() > 120;
    }
    return static_cast<double>(colour) / (static_cast<double>(image.width()) * image.height());
}

// The number of pages the print preview shows when `show` opens it.
inline int PreviewPageCount(const std::function<void()>& show)
{
    int pages = -1;
    const Ui::PrintPreview::PreviewHook previous =
        Ui::PrintPreview::SetPreviewHook([&](QPrintPreviewDialog& dialog, QPrinter&) {
            auto* preview = dialog.findChild<QPrintPreviewWidget*>();
            if (preview == nullptr)
                return;
            preview->updatePreview();
            pages = preview->pageCount();
        });
    show();
    Ui::PrintPreview::SetPreviewHook(previous);
    return pages;
}

} // namespace Vaskel::Testing
