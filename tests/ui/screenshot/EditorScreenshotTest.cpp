// The editor window as a person sees it on an X display: header, frame, a message list with an
// icon in each row and the Polish buttons, saved as a PNG for a look.
#include "tests/support/Screenshot.h"
#include "tests/support/ServerHarness.h"
#include "tests/ui/TestCard.h"
#include "tests/ui/TestCardFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/models/VQMessageListModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Whether the rectangle of aImage holds anything but the colour of its first pixel.
bool HasDrawing(const QImage &aImage, const QRect &aRect)
{
    // The top left corner must lie inside the image, as QImage has no valid pixel to give outside
    // it.
    const QRgb background = aImage.pixel(aRect.topLeft());
    // QRect's bottom and right are the last row and column inside the rectangle, hence the <=. An
    // empty rectangle runs no loop and counts as having no drawing.
    for (int y = aRect.top(); y <= aRect.bottom(); ++y)
        for (int x = aRect.left(); x <= aRect.right(); ++x)
            if (aImage.pixel(x, y) != background)
                return true;
    return false;
}

TEST(EditorScreenshot, HeaderMessagesWithIconsAndPolishButtons)
{
    RegisterTestCard();
    std::unique_ptr<TTestCard> card = Create<TTestCard>();
    card->SetName(QStringLiteral("Józef Żółtek"));
    card->SetCode(QStringLiteral("KM-2024-0042"));
    TfrmBaseEditor editor;
    auto *frame = new TTestCardFrame;
    editor.SetFrame(frame);
    editor.SetCaption(QStringLiteral("Edycja..."));
    editor.SetTitle(QStringLiteral("Karta mieszkańca"));
    editor.Initialize(card.get(), femEdit, {});
    frame->Tabs->setCurrentIndex(1);
    editor.MessageAdd(vqmtInformation, QStringLiteral("Karta zostanie wydrukowana po zapisaniu."));
    editor.MessageAdd(vqmtTips, QStringLiteral("Kod karty można zeskanować czytnikiem."));
    editor.MessageAdd(vqmtWarning, QStringLiteral("Zdjęcie mieszkańca jest starsze niż 10 lat."));
    editor.MessageAdd(vqmtError, QStringLiteral("Brak adresu zamieszkania."));
    editor.show();
    // An X server maps and exposes a window some time after show. Visibility is tested first
    // because windowHandle may be null until the native window exists.
    ASSERT_TRUE(WaitUntil([&]() { return editor.isVisible() && editor.windowHandle()->isExposed(); }));
    // Lets paint events still in the queue run before the picture is taken.
    QApplication::processEvents();

    const QImage shot = editor.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("editor-window.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();

    auto *list = editor.findChild<QTreeView *>(QStringLiteral("lvMessage"));
    ASSERT_TRUE(list->isVisible());
    for (int row = 0; row < editor.MessageCount(); ++row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        // visualRect answers in the viewport's coordinates while the picture covers the whole
        // editor, so the corner is mapped across. Only the first 18 pixels of the cell are taken,
        // to test for the icon and not for the message text beside it.
        const QRect icon(list->viewport()->mapTo(&editor, cell.topLeft()), QSize(18, cell.height()));
        // Cut to the picture's bounds, so HasDrawing reads no pixel beyond its edge.
        EXPECT_TRUE(HasDrawing(shot, icon.intersected(shot.rect()))) << "row " << row;
    }
    for (const char *name : {"bitbtnSave", "bitbtnCancel"}) {
        const auto *button = editor.findChild<QPushButton *>(QLatin1String(name));
        EXPECT_TRUE(button->isVisible()) << name;
    }
    // The captions are compared in full, so buttons left in another language fail here.
    EXPECT_EQ(editor.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->text(), "Zapisz");
    EXPECT_EQ(editor.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->text(), "Anuluj");
}

} // namespace
