// The shared image lists come from the icon theme through the one index table.
#include "ui/widgets/CommonDM.h"

#include <QFile>

#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

namespace {

// Whether the picture has any visible pixel.
bool HasInk(const QImage &aImage)
{
    // Stops at the first pixel that is not fully transparent; an image without pixels has no ink.
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (qAlpha(aImage.pixel(x, y)) > 0)
                return true;
    return false;
}

// Whether two pictures of one size differ by at most the rounding of one drawing.
bool SamePicture(const QImage &a, const QImage &b)
{
    // The loops run within the bounds of a and read b at the same coordinates, so the sizes must
    // be equal first.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Each channel may differ by 2: 100 against 102 passes, 100 against 103 does not.
            // Alpha is held to the same limit.
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                return false;
        }
    return true;
}

TEST(CommonDM, EveryTableEntryIsAPictureOfItsListsSizeInIndexOrder)
{
    TdmCommon &dm = dmCommon();
    // A list not met before starts at 0, so each list's entries must be numbered 0, 1, 2 and so on
    // without gaps, even if the table mixes the lists.
    std::map<TImageListId, int> expectedIndex;
    for (const TIconTableEntry &entry : IconTable()) {
        EXPECT_EQ(entry.Index, expectedIndex[entry.List]++) << entry.Picture;
        const QImage image = dm.List(entry.List).Image(entry.Index);
        EXPECT_FALSE(image.isNull()) << entry.Picture;
        EXPECT_EQ(image.size(), dm.List(entry.List).Size()) << entry.Picture;
        EXPECT_TRUE(HasInk(image)) << entry.Picture;
    }
    // The three lists have to stay equally long, so that one index picks the same button's picture
    // in each state.
    EXPECT_EQ(dm.imglGlossaryBaseFrameDisable.Count(), dm.imglGlossaryBaseFrame.Count());
    EXPECT_EQ(dm.imglGlossaryBaseFrameHot.Count(), dm.imglGlossaryBaseFrame.Count());
    EXPECT_NE(dm.imglGlossaryBaseFrameDisable.Image(ggSave), dm.imglGlossaryBaseFrame.Image(ggSave));
    EXPECT_EQ(dm.InfoMessageImages, (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(dm.imglMessages.Count(), 7);
}

TEST(CommonDM, TheGlossaryGlyphHoldsTheNormalAndDisabledImagesSideBySide)
{
    TdmCommon &dm = dmCommon();
    // -1 and Count() are the nearest indexes outside the list; both give null instead of a
    // picture.
    EXPECT_EQ(dm.GetGlossaryBaseGlyph(-1), nullptr);
    EXPECT_EQ(dm.GetGlossaryBaseGlyph(dm.imglGlossaryBaseFrame.Count()), nullptr);
    const std::unique_ptr<QImage> glyph = dm.GetGlossaryBaseGlyph(ggFind);
    ASSERT_NE(glyph, nullptr);
    // Two 24 by 24 pictures in a row: the normal one from x = 0, the disabled one from x = 24.
    EXPECT_EQ(glyph->size(), QSize(48, 24));
    EXPECT_TRUE(SamePicture(glyph->copy(0, 0, 24, 24), dm.imglGlossaryBaseFrame.Image(ggFind)));
    EXPECT_TRUE(SamePicture(glyph->copy(24, 0, 24, 24), dm.imglGlossaryBaseFrameDisable.Image(ggFind)));
    // Without this, a glyph holding one picture twice could pass if the two lists were nearly
    // alike.
    EXPECT_FALSE(SamePicture(glyph->copy(0, 0, 24, 24), glyph->copy(24, 0, 24, 24)));
    // The corner must stay transparent, so the glyph brings no background of its own.
    EXPECT_EQ(qAlpha(glyph->pixel(0, 0)), 0);
    const QIcon icon = TwoStateGlyphIcon(*glyph);
    EXPECT_FALSE(icon.pixmap(24, 24, QIcon::Disabled).isNull());
}

TEST(CommonDM, TheThemesLicenceTravelsWithTheIcons)
{
    // The constructor only keeps the path; the resource is looked up at open(), after dmCommon()
    // has been called.
    QFile licence(QStringLiteral(":/icons/tango/copyright"));
    dmCommon();
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("Public Domain"));
}

} // namespace
