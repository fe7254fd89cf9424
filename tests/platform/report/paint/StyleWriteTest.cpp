// The look written back into an object: a look read and written unchanged leaves every attribute
// as it was, a changed one writes only the attributes that differ, in the engine's own form.
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxXml.h"

#include <gtest/gtest.h>

namespace {

const QByteArray StyleWriteLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9.3">
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="MasterData1" Top="0" Width="700" Height="100">
      <TfrxMemoView Name="mmoBare" Left="1" Top="1" Width="10" Height="10"/>
      <TfrxMemoView Name="mmoFull" Left="1" Top="1" Width="10" Height="10" Font.Name="DejaVu Sans" Font.Height="-9.0" Font.Style="3" Fill.BackColor="16777215" Frame.Typ="15" HAlign="haBlock" VAlign="vaCenter" Rotation="90"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// Every look attribute written from what reading the object gives.
void WriteBackAsRead(TfrxComponent &aObject)
{
    const TfrxMemoStyle style = MemoStyle(aObject);
    SetFrxFont(aObject, style.Font);
    SetFrxFillColor(aObject, style.Fill);
    SetFrxHAlign(aObject, Qt::Alignment(style.Flags) & Qt::AlignHorizontal_Mask);
    SetFrxVAlign(aObject, Qt::Alignment(style.Flags) & Qt::AlignVertical_Mask);
    SetFrxFrameSides(aObject, style.FrameSides);
    SetFrxRotation(aObject, style.Rotation);
}

TEST(FrxStyleWrite, AnUnchangedLookWritesNothing)
{
    std::unique_ptr<TfrxReport> report = ReadFrxReport(StyleWriteLayout);
    WriteBackAsRead(*report->FindObject(u"mmoBare"));
    WriteBackAsRead(*report->FindObject(u"mmoFull"));
    EXPECT_EQ(WriteFrxXml(*report), StyleWriteLayout);
}

TEST(FrxStyleWrite, AChangedLookWritesTheEnginesAttributes)
{
    std::unique_ptr<TfrxReport> report = ReadFrxReport(StyleWriteLayout);
    TfrxComponent &bare = *report->FindObject(u"mmoBare");
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(16);
    font.setItalic(true);
    font.setUnderline(true);
    SetFrxFont(bare, font);
    SetFrxFillColor(bare, QColor(0x11, 0x22, 0x33));
    SetFrxHAlign(bare, Qt::AlignHCenter);
    SetFrxVAlign(bare, Qt::AlignBottom);
    SetFrxFrameSides(bare, 1 | 8);
    SetFrxRotation(bare, 90);
    const struct
    {
        const char *Name;
        const char *Value;
    } expected[] = {{"Font.Name", "Liberation Serif"},
                    {"Font.Height", "-16"},
                    {"Font.Style", "6"},
                    {"Color", "3351057"},
                    {"HAlign", "haCenter"},
                    {"VAlign", "vaBottom"},
                    {"Frame.Typ", "9"},
                    {"Rotation", "90"}};
    for (const auto &c : expected)
        EXPECT_EQ(bare.Prop(QString::fromLatin1(c.Name)), QString::fromLatin1(c.Value)) << c.Name;

    // The fill goes where the object keeps it; no colour is the engine's clNone.
    TfrxComponent &full = *report->FindObject(u"mmoFull");
    SetFrxFillColor(full, QColor());
    EXPECT_EQ(full.Prop(u"Fill.BackColor"), QStringLiteral("536870911"));
    EXPECT_FALSE(full.HasProp(u"Color"));
    // Back to the defaults: written as the defaults, not left at the old values.
    QFont plain(QStringLiteral("Arial"));
    plain.setPixelSize(13);
    SetFrxFont(full, plain);
    SetFrxHAlign(full, Qt::AlignLeft);
    SetFrxRotation(full, 0);
    EXPECT_EQ(full.Prop(u"Font.Style"), QStringLiteral("0"));
    EXPECT_EQ(full.Prop(u"HAlign"), QStringLiteral("haLeft"));
    EXPECT_EQ(full.Prop(u"Rotation"), QStringLiteral("0"));
    EXPECT_EQ(MemoStyle(full).Font.pixelSize(), 13);
}

} // namespace
