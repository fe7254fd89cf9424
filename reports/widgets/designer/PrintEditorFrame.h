#pragma once

#include "reports/widgets/designer/DesignSurface.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolButton;
class TApplicationPrintOutTypeAttachment;
class TfrxComponent;
class TfrxReport;
class TfrxReportPage;

// The designer's own enumerations; the editor frames' TFrameEditorMode is another one, hence the
// namespace.
namespace PrintEditorFrame {

// Which tools the designer offers: the full set adds page setup and the element picture.
enum class TFrameEditorMode
{
    femFull,
    femApplication,
};

// Where the layout came from and goes back to.
enum class TEditorMode
{
    emFile,
    emStream,
};

} // namespace PrintEditorFrame

// The print layout designer: the objects of one page of a layout shown as elements over the
// picture of the pre-printed paper, to be moved, sized and formatted, then written back into the
// same layout. Only what the user changed is written back; what the designer does not show (other
// pages' objects, unknown objects, attributes it does not edit) stays as it was loaded.
class TframePrintEditor : public QWidget
{
    Q_OBJECT

public:
    using TFrameEditorMode = PrintEditorFrame::TFrameEditorMode;
    using TEditorMode = PrintEditorFrame::TEditorMode;

    // Pictures larger than this many pixels are refused as invalid (no huge allocation).
    static constexpr qint64 MaxPicturePixels = 100'000'000;

    TframePrintEditor(QWidget *aOwner, TFrameEditorMode aFrameEditorMode);
    ~TframePrintEditor() override;

    // Through the print-out type's three files; "Błąd odczytu parametrów. Skontaktuj się z
    // producentem" when it cannot be read or has no layout. aUserId and aLayoutFor are not used.
    void Load(int aApplicationPrintOutTypeId, int aUserId = 0, int aLayoutFor = 0);
    // The streams stay the caller's (and are written by Save) unless aFreeStream: then they are
    // read and let go. An empty layout loads the pattern without showing it and says the template
    // is invalid.
    void LoadFromStream(QByteArray *aPrintLayout, QByteArray *aPrintPicture, QByteArray *aPrintPattern,
                        bool aFreeStream);
    void LoadFromFile(const QString &aPrintLayout, const QString &aPrintPicture, const QString &aPrintPattern);
    // Writes the design back and stores it where it came from; a print-out type is uploaded.
    // False when the layout could not be stored.
    bool Save(int aLayoutFor = 0);
    void SaveToStream(QByteArray &aStream);

    // The element of that name on the surface, or none.
    TExtPanel *FindReportObject(const QString &aName) const;
    static int MilimeterToPixel(double aValue);
    // Centimetres, for the rulers and the status bar.
    double PixelToMilimeter(int aPixels) const;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool aValue);
    QWidget *DescParent() const { return FDescParent; }
    void SetDescParent(QWidget *aParent);
    bool ShowPageEdit() const { return FShowPageEdit; }
    void SetShowPageEdit(bool aValue);
    bool CanChangePageSize() const { return FCanChangePageSize; }
    void SetCanChangePageSize(bool aValue) { FCanChangePageSize = aValue; }

    // The state the tests and the page's owner look at.
    TfrxReport *PrintLayout() const { return FPrintLayout.get(); }
    TfrxReport *PrintPattern() const;
    TApplicationPrintOutTypeAttachment *PrintOutType() const { return FApplicationPrintOutType.get(); }
    int PageNo() const { return FPageNo; }
    int PageCount() const { return FPageCount; }
    double Zoom() const { return FPerc; }
    void SetZoom(int aPercent);
    void ShowPage(int aPage);
    const QImage &PrintPicture() const { return FPrintPicture; }
    const QImage &PrintPicturePage() const { return FPrintPicturePage; }
    const QByteArray &PrintPictureBytes() const { return FPrintPictureStreamJPG; }
    TVQDesignController *Controller() const { return FController; }
    TDesignSurfacePanel *DesignPanel() const { return FDesignPanel; }
    QScrollArea *ScrollBox() const { return FScrollBox; }
    QStatusBar *StatusBar() const { return sbEditor; }
    TDesignRuler *HorizontalRuler() const { return FHRuler; }
    TDesignRuler *VerticalRuler() const { return FVRuler; }

    // The actions of the tool bar, as its buttons run them.
    void PageDown();
    void PageUp();
    void SetHorizontalAlignment(int aTag);
    void SetVerticalAlignment(int aTag);
    // aTag 0-3 a side (left, top, bottom, right) set or cleared by aDown, 4 all, 5 none.
    void SetFrameLines(int aTag, bool aDown);
    void ApplyFont(const QFont &aFont);
    void ApplyCaptionBackgroundColor(const QColor &aColor);
    // The selected picture element's picture from a file; false (and "Nieprawidłowy obraz") when
    // the file is no picture.
    bool LoadElementImage(const QString &aFileName);
    // The whole layout's background from a file; false when the file is no picture.
    bool ChangePrintPicture(const QString &aFileName);
    // After the question, the layout as the pattern has it.
    void ResetToPattern();
    // The layout as it would print, with the memos' descriptions for their texts; the edited
    // layout is not changed.
    std::unique_ptr<TfrxReport> TestPrintLayout();
    void TestPrint();
    void EditPage();
    // Writes the elements back into the layout (zoom back to 100 % first).
    void WriteDesign();

signals:
    // The user changed the design.
    void Modified();

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void BuildControls();
    QToolButton *AddToolButton(QLayout *aLayout, const QString &aName, const QString &aHint, const QString &aText,
                               int aTag = -1, bool aCheckable = false);
    void SetToolsForMode();
    void ClearSurface();
    void ApplyPageGeometry();
    void MirrorPage(TfrxReportPage &aPage);
    // aPictures: the pictures decoded so far on this page, by their bytes; a picture placed again
    // shares the decoded one.
    void MirrorView(TfrxComponent &aView, TDesignElement &aBand, QHash<QByteArray, QImage> &aPictures);
    void UpdateStrip();
    void SelectionChanged();
    void TrackMouse();
    void ShowPageLabel();
    // Before a load: no page, no element and no background shown, no picture kept.
    void ClearLoaded();
    // The background from its bytes; a picture that cannot be decoded is said so and not shown.
    void LoadBackground(const QByteArray &aBytes);
    // Decodes picture bytes, refusing what is no picture or too large; raises "Nieprawidłowy obraz".
    static QImage DecodePicture(const QByteArray &aBytes);
    TfrxReportPage *CurrentPage() const;

    std::unique_ptr<TfrxReport> FPrintLayout;
    // Read when first needed where its bytes are the layout's own (read, and so sound, already).
    mutable std::unique_ptr<TfrxReport> FPrintPattern;
    QByteArray FPrintPatternBytes;
    QImage FPrintPicture;
    QImage FPrintPicturePage;
    QByteArray FPrintPictureStreamJPG;
    QByteArray *FPrintLayoutStream = nullptr;
    QByteArray *FPrintPictureStream = nullptr;
    QByteArray *FPrintPatternStream = nullptr;
    QString FPrintLayoutFile;
    QString FPrintPictureFile;
    QString FPrintPatternFile;
    TEditorMode FEditorMode = TEditorMode::emFile;
    TFrameEditorMode FFrameEditorMode;
    int FPageNo = 0;
    int FPageCount = 0;
    double FPerc = 1;
    bool FCenterPicturePage = false;
    int FTop = 0;
    int FLeft = 0;
    int FRight = 0;
    int FBottom = 0;
    std::unique_ptr<TApplicationPrintOutTypeAttachment> FApplicationPrintOutType;
    int FApplicationPrintOutTypeId = 0;
    // The picture bytes the print-out type was read with, to tell whether the user replaced them.
    QByteArray FLoadedPictureBytes;
    bool FReadOnly = false;
    bool FShowPageEdit = true;
    bool FCanChangePageSize = false;
    QPointer<QWidget> FDescParent;

    TVQDesignController *FController = nullptr;
    TDesignSurfacePanel *FDesignPanel = nullptr;
    QScrollArea *FScrollBox = nullptr;
    TDesignRuler *FHRuler = nullptr;
    TDesignRuler *FVRuler = nullptr;
    QStatusBar *sbEditor = nullptr;
    QLabel *FStatusPanels[4] = {};
    QWidget *pnlDesc = nullptr;
    QLabel *lblDesc = nullptr;
    QLabel *lblPage = nullptr;
    QSpinBox *SE_Zoom = nullptr;
    QAction *actSelectAll = nullptr;
};
