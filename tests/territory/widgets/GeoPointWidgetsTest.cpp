// Entering and showing a geographic point: the degrees dialog with the hemisphere carrying the
// sign, the three fields with their explicit empty state and either decimal separator, the point's
// dialog, and the read-only panel of another editor.
#include "core/objects/GeoPoint.h"
#include "territory/widgets/DegreesFrm.h"
#include "territory/widgets/GeoPointEditorFrame.h"
#include "territory/widgets/GeoPointEditorFrm.h"
#include "territory/widgets/GeoPointHelper.h"
#include "territory/widgets/GeoPointShowFrame.h"
#include "tests/support/OnModal.h"
#include "tests/support/RecordingUserMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Changes the process-wide default locale for the length of a block. The destructor puts the old
// one back even when an ASSERT leaves the test early, so later tests are not affected.
class TGeoLocaleScope
{
public:
    // A default-constructed QLocale is the current default, and it is stored by the initialiser
    // before the body replaces it.
    explicit TGeoLocaleScope(const QLocale &aLocale) : FPrevious(QLocale()) { QLocale::setDefault(aLocale); }
    ~TGeoLocaleScope() { QLocale::setDefault(FPrevious); }
    // A copy would restore the locale a second time, possibly after another scope had set its own,
    // so copying is ruled out.
    TGeoLocaleScope(const TGeoLocaleScope &) = delete;
    TGeoLocaleScope &operator=(const TGeoLocaleScope &) = delete;

private:
    QLocale FPrevious;
};

// Builds a point from three values, any of which may be Null for a coordinate that is not given.
std::unique_ptr<TGeoPoint> PointOf(const Variant &aLatitude, const Variant &aLongitude, const Variant &aAltitude)
{
    std::unique_ptr<TGeoPoint> point = Create<TGeoPoint>();
    point->SetLatitude(aLatitude);
    point->SetLongitude(aLongitude);
    point->SetAltitude(aAltitude);
    // The flag is cleared last, after the setters, so a later Changed() tells just what the code
    // under test did.
    point->SetChanged(false);
    return point;
}

// QAbstractSpinBox keeps its lineEdit() accessor protected, so the inner line is found as a child.
QLineEdit *LineOf(QAbstractSpinBox *aEditor)
{
    return aEditor->findChild<QLineEdit *>();
}

// Replaces the field's text as a user would: select all, then type.
void TypeInto(QAbstractSpinBox *aEditor, const QString &aText)
{
    aEditor->setFocus();
    QLineEdit *line = LineOf(aEditor);
    // With everything selected, the first key replaces the old text and the rest are added to it.
    // Each key passes through the field's own checks, which setValue would skip.
    line->selectAll();
    QTest::keyClicks(line, aText);
}

} // namespace

TEST(GeoPointDegrees, TheHemisphereCarriesTheSignAlsoUnderOneDegree)
{
    struct TCase
    {
        double Value;
        TGeoDirection Direction;
        QString Shown;
        int Degrees;
        int Minutes;
        double Seconds;
    };
    // The signs go into the letter, which matters most under one degree, where the whole degrees
    // are 0 and cannot carry a minus. -0.0025 degrees is 0.0025 * 3600 = 9 seconds west, and
    // 21.0125 is 21 degrees and 0.0125 * 3600 = 45 seconds east. Zero itself counts as north.
    const TCase cases[] = {
        {52.5, gdLatitude, "N", 52, 30, 0.0},     {-52.5, gdLatitude, "S", 52, 30, 0.0},
        {0.5, gdLatitude, "N", 0, 30, 0.0},       {-0.5, gdLatitude, "S", 0, 30, 0.0},
        {-0.0025, gdLongitude, "W", 0, 0, 9.0},   {21.0125, gdLongitude, "E", 21, 0, 45.0},
        {-179.5, gdLongitude, "W", 179, 30, 0.0}, {0.0, gdLatitude, "N", 0, 0, 0.0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        TfrmDegrees form;
        // The direction is set before the value, as it decides whether the letters offered are N
        // and S or E and W.
        form.SetDirection(c.Direction);
        form.SetDegree(TGeoPoint::DoubleToDegrees(c.Value));
        EXPECT_EQ(form.cbDirection()->currentText(), c.Shown);
        EXPECT_EQ(form.jvsedDegrees()->value(), c.Degrees);
        EXPECT_EQ(form.jvsedMinutes()->value(), c.Minutes);
        EXPECT_DOUBLE_EQ(form.jvfsedSeconds()->value(), c.Seconds);
        // The way back passes through degrees, minutes and seconds, so the result is compared
        // within a small tolerance and not bit for bit.
        EXPECT_NEAR(TGeoPoint::DegreesToDouble(form.Degree()), c.Value, 1e-9);
    }

    // 52.5 opened, "S" chosen: the value turns south.
    TfrmDegrees form;
    form.SetDirection(gdLatitude);
    form.SetDegree(TGeoPoint::DoubleToDegrees(52.5));
    // Index 1 is the negative letter, S for a latitude; the numbers stay at 52 and 30.
    form.cbDirection()->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(TGeoPoint::DegreesToDouble(form.Degree()), -52.5);
    form.Clear();
    EXPECT_EQ(form.cbDirection()->currentText(), "N");
    EXPECT_EQ(TGeoPoint::DegreesToDouble(form.Degree()), 0.0);
}

TEST(GeoPointDegrees, TheSecondsTakePointAndCommaAlike)
{
    // Two locales with two spellings make four runs, so each separator is tried where it is native
    // and where it is foreign.
    for (const char *localeName : {"pl_PL", "en_GB"}) {
        SCOPED_TRACE(localeName);
        const TGeoLocaleScope locale{QLocale(QString::fromLatin1(localeName))};
        for (const char *typedText : {"12.25", "12,25"}) {
            SCOPED_TRACE(typedText);
            TfrmDegrees form;
            form.SetDirection(gdLongitude);
            form.show();
            TypeInto(form.jvfsedSeconds(), QString::fromLatin1(typedText));
            EXPECT_DOUBLE_EQ(form.jvfsedSeconds()->value(), 12.25);
            // Degrees and minutes stay at 0, so the whole value is 12.25 / 3600, about 0.0034
            // degrees.
            EXPECT_NEAR(TGeoPoint::DegreesToDouble(form.Degree()), 12.25 / 3600, 1e-12);
        }
    }
}

TEST(GeoPointFields, EmptyFieldsGiveNullAndATypedZeroIsAValue)
{
    TframeGeoPoint frame;
    frame.show();
    // One field starts with a value, one is empty and the third is left untouched, so the three
    // cases can be told apart when the point is written back.
    const std::unique_ptr<TGeoPoint> point = PointOf(52.229676, Variant::Null(), 120.0);
    frame.PrepareInterface(point.get(), false);
    EXPECT_FALSE(TframeGeoPoint::IsEmpty(frame.jvfsedLatitude()));
    EXPECT_TRUE(TframeGeoPoint::IsEmpty(frame.jvfsedLongitude()));
    // Italic type is how a field with no value differs to the eye from one that holds 0.
    EXPECT_TRUE(frame.jvfsedLongitude()->font().italic());
    EXPECT_EQ(frame.jvsedAltitude()->value(), 120);

    // A double-click empties the latitude; typing 0 into the longitude makes it a value.
    QTest::mouseDClick(LineOf(frame.jvfsedLatitude()), Qt::LeftButton);
    EXPECT_TRUE(TframeGeoPoint::IsEmpty(frame.jvfsedLatitude()));
    // A typed 0 must leave the empty state, though the number behind an empty field may look the
    // same.
    TypeInto(frame.jvfsedLongitude(), "0");
    EXPECT_FALSE(TframeGeoPoint::IsEmpty(frame.jvfsedLongitude()));
    frame.GetValuesFromInterface(point.get());
    EXPECT_TRUE(point->Latitude().IsNull());
    EXPECT_EQ(point->Longitude(), Variant(0.0));
    // The altitude was not touched and must come back as it was, next to a latitude emptied and a
    // longitude filled in.
    EXPECT_EQ(point->Altitude(), Variant(120.0));
    EXPECT_TRUE(point->Changed());

    // Read back, the stored Null shows empty again and the stored 0 as a value.
    TframeGeoPoint reopened;
    reopened.PrepareInterface(point.get(), false);
    EXPECT_TRUE(TframeGeoPoint::IsEmpty(reopened.jvfsedLatitude()));
    EXPECT_FALSE(TframeGeoPoint::IsEmpty(reopened.jvfsedLongitude()));

    // The clear button empties all three.
    frame.bitbtnClear()->click();
    // This point starts with three real values, so the Nulls found in it afterwards can come from
    // nowhere but the cleared fields.
    const std::unique_ptr<TGeoPoint> cleared = PointOf(1.0, 2.0, 3.0);
    frame.GetValuesFromInterface(cleared.get());
    EXPECT_TRUE(cleared->Latitude().IsNull());
    EXPECT_TRUE(cleared->Longitude().IsNull());
    EXPECT_TRUE(cleared->Altitude().IsNull());
}

TEST(GeoPointFields, ReadOnlyFieldsIgnoreDoubleClicksAndTyping)
{
    TframeGeoPoint frame;
    frame.show();
    const std::unique_ptr<TGeoPoint> point = PointOf(52.5, 21.0, Variant::Null());
    frame.PrepareInterface(point.get(), true);
    EXPECT_TRUE(frame.jvfsedLatitude()->isReadOnly());
    EXPECT_FALSE(frame.btnLatitude()->isEnabled());
    // Both ways of changing a field are tried, the double-click that empties it and plain typing;
    // the point written back must still hold its first values.
    QTest::mouseDClick(LineOf(frame.jvfsedLatitude()), Qt::LeftButton);
    TypeInto(frame.jvfsedLongitude(), "7");
    frame.GetValuesFromInterface(point.get());
    EXPECT_EQ(point->Latitude(), Variant(52.5));
    EXPECT_EQ(point->Longitude(), Variant(21.0));
    EXPECT_TRUE(point->Altitude().IsNull());
}

TEST(GeoPointFields, PointAndCommaAreBothDecimalSeparatorsTypedOrPastedAndTheClipboardStays)
{
    for (const char *localeName : {"pl_PL", "en_GB"}) {
        SCOPED_TRACE(localeName);
        const TGeoLocaleScope locale{QLocale(QString::fromLatin1(localeName))};
        for (const char *typedText : {"52.5", "52,5"}) {
            const QString typed = QString::fromLatin1(typedText);
            SCOPED_TRACE(typedText);
            TframeGeoPoint frame;
            frame.show();
            // With no point given, the frame has to open all the same and take what is typed.
            frame.PrepareInterface(nullptr, false);
            TypeInto(frame.jvfsedLatitude(), typed);
            EXPECT_DOUBLE_EQ(frame.jvfsedLatitude()->value(), 52.5);

            // The clipboard holds the text exactly as spelled, including the separator that is
            // foreign to the locale, and the paste goes in through the keyboard shortcut.
            QApplication::clipboard()->setText(typed);
            frame.jvfsedLongitude()->setFocus();
            LineOf(frame.jvfsedLongitude())->selectAll();
            QTest::keyClick(LineOf(frame.jvfsedLongitude()), Qt::Key_V, Qt::ControlModifier);
            EXPECT_DOUBLE_EQ(frame.jvfsedLongitude()->value(), 52.5);
            // The separator may be converted on its way into the field but not in the clipboard,
            // which belongs to the user and may be pasted elsewhere.
            EXPECT_EQ(QApplication::clipboard()->text(), typed);
        }
    }
}

TEST(GeoPointFields, CoordinatesBeyondTheRangesStayAsTypedAndZapiszRefusesThemWithAMessage)
{
    TframeGeoPoint frame;
    frame.show();
    frame.PrepareInterface(nullptr, false);
    // The altitude has a ceiling in the field itself: after 120000 is typed, its value may not
    // exceed 100000.
    TypeInto(frame.jvsedAltitude(), "120000");
    EXPECT_LE(frame.jvsedAltitude()->value(), 100000.0);

    // A latitude of 95.5 is not quietly made 9.5: the dialog's "Zapisz" names the range and stays.
    const std::unique_ptr<TGeoPoint> point = PointOf(52.5, 21.0, Variant::Null());
    // Set up before the dialogs open, so their error messages are recorded here.
    TRecordingUserMessages messages;
    struct TCase
    {
        const char *Latitude, *Longitude;
        bool Accepted;
        const char *Message;
    };
    // The latitude and then the longitude is put out of range by itself, so each has to bring its
    // own message. The last row sits exactly on both limits, -90 and 180, which are still allowed.
    const TCase cases[] = {
        {"95.5", "21", false, "Szerokość geograficzna musi mieścić się w przedziale od -90 do 90 stopni."},
        {"45", "-181", false, "Długość geograficzna musi mieścić się w przedziale od -180 do 180 stopni."},
        {"-90", "180", true, ""},
    };
    // The texts are typed with a point, and the fixed locale keeps the expected digits independent
    // of the machine's settings.
    const TGeoLocaleScope locale{QLocale::c()};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Latitude);
        messages.Errors.clear();
        QString typed;
        bool stillOpen = false;
        TOnModal<TfrmGeoPoint> answer([&](TfrmGeoPoint &form) {
            TypeInto(form.frameGeoPoint()->jvfsedLatitude(), QString::fromLatin1(c.Latitude));
            TypeInto(form.frameGeoPoint()->jvfsedLongitude(), QString::fromLatin1(c.Longitude));
            // Read before saving, to catch a field that drops digits while they are being typed.
            typed = LineOf(form.frameGeoPoint()->jvfsedLatitude())->text();
            form.bitbtnSave()->click();
            stillOpen = form.isVisible();
            // A refused save leaves the dialog open, and EditGeoPoint would not return until
            // something closed it.
            if (stillOpen)
                form.bitbtnCancel()->click();
        });
        EXPECT_EQ(GeoPointHelper::EditGeoPoint(point.get(), -1, -1), c.Accepted);
        EXPECT_EQ(typed, QString::fromLatin1(c.Latitude)) << "every digit typed stays";
        EXPECT_EQ(stillOpen, !c.Accepted);
        EXPECT_EQ(messages.Errors, c.Accepted ? QStringList() : QStringList{QString::fromUtf8(c.Message)});
    }
    // The two refused cases came first, so the point now holds what the accepted one wrote.
    EXPECT_EQ(point->Latitude(), Variant(-90.0));
    EXPECT_EQ(point->Longitude(), Variant(180.0));
}

TEST(GeoPointFields, AnUntouchedPointComesBackExactlyAsItWas)
{
    // Below sea level, a fraction of a metre, above the old ceiling, more than six decimals.
    const std::unique_ptr<TGeoPoint> point = PointOf(52.12345678901234, -21.98765432109876, -1.8);
    for (const Variant &altitude : {Variant(-1.8), Variant(150.4), Variant(12000.0), Variant::Null()}) {
        point->SetAltitude(altitude);
        point->SetChanged(false);
        TframeGeoPoint frame;
        frame.show();
        frame.PrepareInterface(point.get(), false);
        // The fields are written into a separate copy with its flag cleared, so the original stays
        // as the measure and any change can be seen both in the values and in the flag.
        const std::unique_ptr<TGeoPoint> back = Create<TGeoPoint>();
        back->Assign(point.get());
        back->SetChanged(false);
        frame.GetValuesFromInterface(back.get());
        // Equality is exact: a coordinate rounded to the digits shown in its field would fail
        // here.
        EXPECT_TRUE(back->IsEqual(point.get())) << altitude.AsString().toStdString();
        EXPECT_FALSE(back->Changed());
    }
}

TEST(GeoPointFields, TypedNumbersAreKeptAsTypedBelowSeaLevelToo)
{
    const TGeoLocaleScope locale{QLocale(QStringLiteral("pl_PL"))};
    TframeGeoPoint frame;
    frame.show();
    const std::unique_ptr<TGeoPoint> point = PointOf(50.0, 20.0, 100.0);
    frame.PrepareInterface(point.get(), false);
    // The latitude is typed with a point and the longitude with a comma under the same Polish
    // locale; both are then compared at full precision.
    TypeInto(frame.jvfsedLatitude(), "52.123456789");
    TypeInto(frame.jvfsedLongitude(), "21,0000001");
    TypeInto(frame.jvsedAltitude(), "-1,8");
    frame.GetValuesFromInterface(point.get());
    EXPECT_EQ(point->Latitude(), Variant(52.123456789));
    EXPECT_EQ(point->Longitude(), Variant(21.0000001));
    EXPECT_EQ(point->Altitude(), Variant(-1.8));
    // The text stays as typed, with its comma and single decimal, and is not padded or rounded
    // after the value has been read.
    EXPECT_EQ(LineOf(frame.jvsedAltitude())->text(), QStringLiteral("-1,8"));
}

TEST(GeoPointFields, TheDegreesButtonEntersTheFieldWithItsHemisphere)
{
    TframeGeoPoint frame;
    frame.show();
    const std::unique_ptr<TGeoPoint> point = PointOf(52.5, Variant::Null(), Variant::Null());
    frame.PrepareInterface(point.get(), false);
    QString shown;
    // The handler reads the dialog first, then switches the letter to S and saves, so both the
    // values going in and the value coming out are covered.
    TOnModal<TfrmDegrees> answer([&shown](TfrmDegrees &form) {
        shown = QStringLiteral("%1 %2 %3 %4")
                    .arg(form.cbDirection()->currentText())
                    .arg(form.jvsedDegrees()->value())
                    .arg(form.jvsedMinutes()->value())
                    .arg(form.jvfsedSeconds()->value());
        form.cbDirection()->setCurrentIndex(1);
        form.bitbtnSave()->click();
    });
    frame.btnLatitude()->click();
    EXPECT_TRUE(answer.Ran);
    // 52.5 degrees split up is 52 degrees, 30 minutes and 0 seconds north.
    EXPECT_EQ(shown, "N 52 30 0");
    EXPECT_DOUBLE_EQ(frame.jvfsedLatitude()->value(), -52.5);

    // The longitude was empty: its dialog opens at 0 east, and cancelling leaves it empty.
    TOnModal<TfrmDegrees> cancel([&shown](TfrmDegrees &form) {
        shown = form.cbDirection()->currentText();
        form.bitbtnCancel()->click();
    });
    frame.btnLongitude()->click();
    EXPECT_TRUE(cancel.Ran);
    EXPECT_EQ(shown, "E");
    // The dialog shows numbers even for an empty field, so cancelling must not turn its 0 into a
    // value.
    EXPECT_TRUE(TframeGeoPoint::IsEmpty(frame.jvfsedLongitude()));
}

TEST(GeoPointDialog, ReadOnlyShowsOnlyOKAndEditableSaveAndCancel)
{
    const std::unique_ptr<TGeoPoint> point = PointOf(52.5, 21.0, Variant::Null());
    for (const bool readOnly : {false, true}) {
        TfrmGeoPoint form;
        form.Initialize(point.get(), readOnly);
        EXPECT_EQ(form.windowTitle(), "Współrzędne geograficzne");
        // The form is not shown, so isVisible would be false for all three buttons; isVisibleTo
        // tells whether they would appear together with it.
        EXPECT_EQ(form.btnOk()->isVisibleTo(&form), readOnly);
        EXPECT_EQ(form.bitbtnSave()->isVisibleTo(&form), !readOnly);
        EXPECT_EQ(form.bitbtnCancel()->isVisibleTo(&form), !readOnly);
        EXPECT_TRUE(form.GeoPoint()->IsEqual(point.get()));
    }
}

TEST(GeoPointDialog, EditGeoPointSavesThroughTheFieldsAndCancelLeavesThePoint)
{
    const std::unique_ptr<TGeoPoint> point = PointOf(52.5, 21.0, 100.0);
    {
        // The block takes this handler away before the second one is installed; both do the same
        // edits and differ in the closing button.
        TOnModal<TfrmGeoPoint> answer([](TfrmGeoPoint &form) {
            // A double-click empties the altitude, so the saved point must end up with Null there
            // and not with 0.
            QTest::mouseDClick(LineOf(form.frameGeoPoint()->jvsedAltitude()), Qt::LeftButton);
            TypeInto(form.frameGeoPoint()->jvfsedLongitude(), "0");
            form.bitbtnCancel()->click();
        });
        EXPECT_FALSE(GeoPointHelper::EditGeoPoint(point.get(), -1, -1));
        EXPECT_TRUE(answer.Ran);
        // The dialog has to keep the edits to itself until they are saved, so both the emptied
        // altitude and the typed longitude are gone after Cancel.
        EXPECT_EQ(point->Altitude(), Variant(100.0));
        EXPECT_EQ(point->Longitude(), Variant(21.0));
    }
    TOnModal<TfrmGeoPoint> answer([](TfrmGeoPoint &form) {
        QTest::mouseDClick(LineOf(form.frameGeoPoint()->jvsedAltitude()), Qt::LeftButton);
        TypeInto(form.frameGeoPoint()->jvfsedLongitude(), "0");
        form.bitbtnSave()->click();
    });
    EXPECT_TRUE(GeoPointHelper::EditGeoPoint(point.get(), 10, 10));
    EXPECT_TRUE(answer.Ran);
    EXPECT_EQ(point->Latitude(), Variant(52.5));
    EXPECT_EQ(point->Longitude(), Variant(0.0));
    EXPECT_TRUE(point->Altitude().IsNull());
    EXPECT_TRUE(point->Changed());
}

TEST(GeoPointPanel, ShowsSixDecimalsWithTheProgramsSeparatorAndBrakWhenEmpty)
{
    const std::unique_ptr<TGeoPoint> point = PointOf(52.229676, 21.0, Variant::Null());
    for (const auto &[localeName, latitude, longitude] :
         {std::tuple{"pl_PL", "52,229676", "21,000000"}, std::tuple{"C", "52.229676", "21.000000"}}) {
        SCOPED_TRACE(localeName);
        const TGeoLocaleScope locale{QLocale(QString::fromLatin1(localeName))};
        TframeGeoPointShow panel;
        int changing = 0;
        // Hooked up before PrepareInterface, so the count of 1 is the notice given while the panel
        // is being filled.
        panel.OnChanging = [&changing](QObject *) { ++changing; };
        panel.PrepareInterface(point.get(), false, {});
        EXPECT_EQ(panel.lbLatitude()->text(), latitude);
        EXPECT_EQ(panel.lbLongitude()->text(), longitude);
        EXPECT_EQ(panel.lbAltitude()->text(), "_brak");
        EXPECT_EQ(changing, 1);
        // The same address, not an equal copy: the panel works on the caller's point, which
        // therefore has to outlive it.
        EXPECT_EQ(panel.GeoPoint(), point.get());
    }
    TframeGeoPointShow panel;
    panel.PrepareInterface(static_cast<TGeoPoint *>(nullptr), false, {});
    for (QLabel *label : {panel.lbLatitude(), panel.lbLongitude(), panel.lbAltitude()})
        EXPECT_EQ(label->text(), "_brak");
}

TEST(GeoPointPanel, ATallPanelKeepsItsRowsTogether)
{
    const std::unique_ptr<TGeoPoint> point = PointOf(52.229676, 21.0, Variant::Null());
    TframeGeoPointShow panel;
    panel.PrepareInterface(point.get(), false, {Variant(true)});
    // Taller than three rows need, so the layout has spare height that it must not spread between
    // them.
    panel.resize(380, 180);
    panel.show();
    // Lets the pending layout work finish; the positions read below would not be settled without
    // it.
    QApplication::processEvents();
    const int latitude = panel.lbLatitude()->geometry().center().y();
    const int longitude = panel.lbLongitude()->geometry().center().y();
    // The second gap may be at most half as large again as the first: with 24 pixels between the
    // first two rows, up to 36 are accepted before the third.
    const int altitude = panel.lbAltitude()->geometry().center().y();
    // The first two rows carry the tool buttons and are a little taller than the third.
    EXPECT_LE(altitude - longitude, (longitude - latitude) * 3 / 2);
}

TEST(GeoPointPanel, TheMapButtonOnlyWhenTheFirstParameterIsTrue)
{
    const std::unique_ptr<TGeoPoint> point = PointOf(52.5, 21.0, Variant::Null());
    // No parameter, false and Null all keep the button hidden, and a second parameter does not
    // alter the answer given by the first.
    const std::vector<std::pair<TVariantArray, bool>> cases = {
        {{}, false},
        {{Variant(false)}, false},
        {{Variant::Null()}, false},
        {{Variant(true)}, true},
        {{Variant(true), Variant("Warszawa")}, true},
    };
    for (const auto &[params, shown] : cases) {
        TframeGeoPointShow panel;
        panel.PrepareInterface(point.get(), false, params);
        EXPECT_EQ(panel.btnShowMap()->isVisibleTo(&panel), shown);
    }
    TframeGeoPointShow panel;
    // Read-only blocks editing but not the place, which is still taken from the second parameter.
    panel.PrepareInterface(point.get(), true, {Variant(true), Variant("Warszawa")});
    EXPECT_EQ(panel.Place(), "Warszawa");
    EXPECT_FALSE(panel.btnGeoPointEdit()->isEnabled());
}

TEST(GeoPointPanel, EditingThroughTheDialogRefreshesTheLabelsAndMarksThePointChanged)
{
    const std::unique_ptr<TGeoPoint> point = PointOf(52.5, 21.0, Variant::Null());
    // Fixes the separator, so the label can be compared with "115.000000".
    const TGeoLocaleScope locale{QLocale::c()};
    TframeGeoPointShow panel;
    panel.PrepareInterface(point.get(), false, {});
    TOnModal<TfrmGeoPoint> answer([](TfrmGeoPoint &form) {
        TypeInto(form.frameGeoPoint()->jvsedAltitude(), "115");
        form.bitbtnSave()->click();
    });
    // The click runs the whole dialog, so the labels can be checked as soon as it returns.
    panel.btnGeoPointEdit()->click();
    EXPECT_TRUE(answer.Ran);
    EXPECT_EQ(panel.lbAltitude()->text(), "115.000000");
    EXPECT_TRUE(point->Changed());
}

namespace {

TEST(GeoPointPanel, ZapiszWithNothingChangedIsNoChange)
{
    // Nine decimals, more than the six the panel shows, so a value read back from displayed text
    // would differ.
    const std::unique_ptr<TGeoPoint> point = PointOf(52.123456789, 21.0, Variant::Null());
    TframeGeoPointShow panel;
    panel.PrepareInterface(point.get(), false, {});
    int changing = 0;
    // Hooked up after PrepareInterface, unlike in the test of the labels, so the notice sent
    // during preparation is not counted and 0 is the right answer.
    panel.OnChanging = [&changing](QObject *) { ++changing; };
    TOnModal<TfrmGeoPoint> answer([](TfrmGeoPoint &form) { form.bitbtnSave()->click(); });
    panel.btnGeoPointEdit()->click();
    EXPECT_TRUE(answer.Ran);
    EXPECT_EQ(changing, 0) << "the editor around hears of no change";
    EXPECT_FALSE(point->Changed());
    EXPECT_EQ(point->Latitude(), Variant(52.123456789));
}

} // namespace
