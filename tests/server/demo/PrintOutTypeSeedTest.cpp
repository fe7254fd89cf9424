// The demo's printed matter as an office would print it: the card lies on its long side and its
// free texts stand clear of the bar code; the confirmation's QR codes lead to the stores.
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/http/Server.h"
#include "server/methods/LpcParameters.h"
#include "tests/support/ServerHarness.h"

#include <QRectF>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QRectF Placed(const TfrxComponent &aObject)
{
    return QRectF(aObject.Left(), aObject.Top(), aObject.Width(), aObject.Height());
}

TEST(PrintOutTypeSeed, TheCardFaceLiesAndNoTextCoversTheBarCode)
{
    const std::unique_ptr<TfrxReport> card = ReadFrxReport(server::demoCardFaceLayout(QStringLiteral("Karta")));
    TfrxReportPage *page = card->FindPage(u"Page1");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Landscape());
    EXPECT_GT(page->PaperWidth(), page->PaperHeight());
    const TfrxComponent *code = card->FindObject(u"mmoBarCode");
    ASSERT_NE(code, nullptr);
    const QRectF bars = Placed(*code);
    int memos = 0;
    card->ForEach([&](TfrxComponent &aObject) {
        if (dynamic_cast<TfrxMemoView *>(&aObject) || dynamic_cast<TfrxPictureView *>(&aObject)) {
            if (aObject.Name() == u"fpvPrintPicture")
                return true;
            ++memos;
            EXPECT_FALSE(Placed(aObject).intersects(bars)) << aObject.Name().toStdString();
        }
        return true;
    });
    EXPECT_GT(memos, 20);
}

TEST(PrintOutTypeSeed, TheConfirmationsQrCodesLeadToTheStores)
{
    server::Server demo{TServerHarness::Config()};
    ASSERT_TRUE(server::seedLpcParameterSetsDemo(demo));
    // Set 393, items 205 and 206: what the two QR codes encode.
    const QString play = server::storedLpcItem(demo.objects(), 393, 205);
    EXPECT_EQ(QUrl(play).host(), QStringLiteral("play.google.com"));
    const QString apple = server::storedLpcItem(demo.objects(), 393, 206);
    EXPECT_EQ(QUrl(apple).host(), QStringLiteral("apps.apple.com"));
}

} // namespace
