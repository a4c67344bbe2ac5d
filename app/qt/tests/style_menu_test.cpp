// The line style menu driven by clicks and keys: every change reaches the
// row's owner at once, built on the menu's previous change.
#include "app/qt/side/style_menu.h"
#include "app/qt/tests/recording_owner.h"
#include "app/qt/tests/widget_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::RecordingOwner;

// Holds one menu and the owner that records what it reports. A test sets slot, drawsPoint and
// fillable first and then calls open(), which copies them into the row input; later changes to
// them do not reach a menu already open.
class StyleMenuTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureApplication(); }

    // Without a look the row has no style of its own, so the menu shows defaults. A second call
    // replaces the menu and deletes the previous one, so pointers obtained from part() or chip()
    // before it must not be used afterwards.
    StyleMenu& open(std::optional<Look> look = std::nullopt) {
        RowInput input;
        input.line.id = "line1";
        input.line.source = "y=x^2";
        input.line.look = std::move(look);
        input.slot = slot;
        input.drawsPoint = drawsPoint;
        input.fillable = fillable;
        input.texts = textsFor(Language::En).main;
        menu = std::make_unique<StyleMenu>(input, owner, "line1");
        // Left on, closing would delete the menu and the unique_ptr would then delete it a second
        // time.
        menu->setAttribute(Qt::WA_DeleteOnClose, false); // the fixture owns it
        menu->show();
        return *menu;
    }

    // Reports a missing part by name but still returns null, because a fatal ASSERT can only be
    // used in functions that return void.
    template <class T> T* part(const char* name) {
        T* found = menu->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Chips are found by accessible name and counted from 1, whereas slot counts from 0: slot 0
    // belongs to chip 1.
    QAbstractButton* chip(int n) {
        const QString name = QStringLiteral("Colour %1").arg(n);
        for (auto* button : menu->findChildren<QAbstractButton*>())
            if (button->accessibleName() == name) return button;
        ADD_FAILURE() << "no chip " << n;
        return nullptr;
    }

    // Declared before the menu, so it outlives the menu that reports to it.
    RecordingOwner owner;
    int slot = 0;
    bool drawsPoint = false;
    bool fillable = false;
    std::unique_ptr<StyleMenu> menu;
};

TEST_F(StyleMenuTest, ChipStoresItsPaletteReferenceAndTheChipInUseClearsIt) {
    open();
    // With no stored colour, the chip of the row's slot counts as the one in use.
    EXPECT_TRUE(chip(1)->isChecked());
    QTest::mouseClick(chip(3), Qt::LeftButton);
    ASSERT_EQ(owner.looks.size(), 1u);
    EXPECT_EQ(owner.lookIds.front(), "line1");
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_EQ(owner.looks.back()->color, "c3");
    EXPECT_TRUE(chip(3)->isChecked());
    EXPECT_FALSE(chip(1)->isChecked());

    QTest::mouseClick(chip(3), Qt::LeftButton);
    ASSERT_EQ(owner.looks.size(), 2u);
    // Colour was the only setting, so clearing it leaves no look at all rather than an empty one.
    // The clearing is itself reported, as the second entry.
    EXPECT_EQ(owner.looks.back(), std::nullopt);
}

TEST_F(StyleMenuTest, TypedHexIsStoredInLowerCaseRememberedAndOffersExact) {
    open();
    auto* hex = part<QLineEdit>("StyleHex");
    auto* exact = part<QCheckBox>("StyleExact");
    EXPECT_TRUE(exact->isHidden());

    hex->setFocus();
    QTest::keyClicks(hex, "#12345");
    QTest::keyClick(hex, Qt::Key_Return);
    EXPECT_TRUE(owner.looks.empty()) << "five digits are not a colour";

    // Without this the next digits would be added to the rejected text, which stays in the field.
    hex->clear();
    // Typed without the leading # and in capitals; both are normalised before the colour is stored
    // and remembered.
    QTest::keyClicks(hex, "2D70B3");
    QTest::keyClick(hex, Qt::Key_Return);
    ASSERT_EQ(owner.looks.size(), 1u);
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_EQ(owner.looks.back()->color, "#2d70b3");
    EXPECT_EQ(owner.recent, std::vector<std::string>{"#2d70b3"});
    EXPECT_FALSE(exact->isHidden());
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(chip(n)->isChecked()) << "no chip with a custom colour";

    exact->click();
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_TRUE(owner.looks.back()->exact);
    QTest::mouseClick(chip(2), Qt::LeftButton);
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_EQ(owner.looks.back()->color, "c2");
    EXPECT_FALSE(owner.looks.back()->exact) << "a palette colour drops exact";
}

TEST_F(StyleMenuTest, SlidersStoreThicknessAndFillAndDefaultWidthClears) {
    fillable = true;
    open();
    auto* thickness = part<QSlider>("StyleThickness");
    auto* fill = part<QSlider>("StyleFill");
    // The thickness slider counts half pixels: 5 stands for 2.5 px and 8 for 4 px. The fill slider
    // counts steps of 2%: 8 stands for 16% and 20 for 0.4.
    EXPECT_EQ(thickness->value(), 5) << "2.5 px shown by default";
    EXPECT_EQ(fill->value(), 8) << "16% shown by default";

    thickness->setValue(8);
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_EQ(owner.looks.back()->width, 4.0);
    fill->setValue(20);
    ASSERT_TRUE(owner.looks.back().has_value());
    // EXPECT_EQ compares doubles exactly, so the conversion from 20 must give the very double
    // written as 0.4, not one merely close to it.
    EXPECT_EQ(owner.looks.back()->fill, 0.4);
    EXPECT_EQ(owner.looks.back()->width, 4.0) << "each change builds on the previous one";

    // Going back to the default position removes the stored width instead of storing 2.5.
    thickness->setValue(5);
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_EQ(owner.looks.back()->width, std::nullopt);
}

TEST_F(StyleMenuTest, DashHideAndResetKeepHidden) {
    Look look;
    look.dash = Dash::Dotted;
    look.width = 6;
    open(look);
    auto* show = part<QCheckBox>("StyleShow");
    EXPECT_TRUE(show->isChecked());
    // The box says show while the look stores hidden, so unticking it sets hidden to true.
    show->click();
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_TRUE(owner.looks.back()->hidden);

    QToolButton* solid = nullptr;
    for (auto* b : menu->findChildren<QToolButton*>())
        if (b->text() == QLatin1String("Solid")) solid = b;
    ASSERT_NE(solid, nullptr);
    solid->click();
    ASSERT_TRUE(owner.looks.back().has_value());
    // Solid is the default and is stored as no dash at all, replacing the dotted one the row came
    // with.
    EXPECT_EQ(owner.looks.back()->dash, std::nullopt);

    QPushButton* reset = nullptr;
    for (auto* b : menu->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Reset style")) reset = b;
    ASSERT_NE(reset, nullptr);
    reset->click();
    // By now the look holds hidden and width 6. The whole look is compared, so reset must drop the
    // width and keep nothing except hidden.
    Look hidden;
    hidden.hidden = true;
    EXPECT_EQ(owner.looks.back(), hidden);
}

TEST_F(StyleMenuTest, PointsLeaveOutLineSettingsAndOnlyFillableLinesOfferFill) {
    drawsPoint = true;
    open();
    // isVisibleTo asks whether the part would show inside the menu, whatever the state of the
    // window around it.
    EXPECT_FALSE(part<QSlider>("StyleThickness")->isVisibleTo(menu.get()));
    EXPECT_FALSE(part<QSlider>("StyleFill")->isVisibleTo(menu.get()));
    drawsPoint = false;
    fillable = true;
    open();
    EXPECT_TRUE(part<QSlider>("StyleThickness")->isVisibleTo(menu.get()));
    EXPECT_TRUE(part<QSlider>("StyleFill")->isVisibleTo(menu.get()));
}

TEST_F(StyleMenuTest, RecentColoursAreOfferedAndApplyTheirColour) {
    // Set before open(), so that the menu finds these colours when it is built.
    owner.recent = {"#aa0000", "#00aa00"};
    open();
    QAbstractButton* green = nullptr;
    for (auto* button : menu->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QLatin1String("#00aa00")) green = button;
    ASSERT_NE(green, nullptr);
    EXPECT_TRUE(green->isVisibleTo(menu.get()));
    QTest::mouseClick(green, Qt::LeftButton);
    ASSERT_TRUE(owner.looks.back().has_value());
    EXPECT_EQ(owner.looks.back()->color, "#00aa00");
    // The colour was second in the list; using it moves it to the front.
    EXPECT_EQ(owner.recent.front(), "#00aa00");
}

// Uses no fixture, because here the menu must own itself: closing has to delete it, and the
// QPointer turns null when that happens.
TEST(StyleMenu, EscapeClosesAndDeletesThePopup) {
    testing::ensureApplication();
    RecordingOwner owner;
    QWidget window;
    window.resize(300, 200);
    auto* swatch = new QWidget(&window);
    swatch->setGeometry(10, 10, 18, 18);
    window.show();
    RowInput input;
    input.line.id = "a";
    QPointer<StyleMenu> menu = new StyleMenu(input, owner, "a");
    menu->popupBelow(swatch);
    ASSERT_TRUE(menu->isVisible());
    // The menu was made without a parent; popupBelow() gives it the window that holds the swatch,
    // not the swatch itself.
    EXPECT_EQ(menu->parentWidget(), &window);
    auto* show = menu->findChild<QCheckBox*>(QStringLiteral("StyleShow"));
    ASSERT_NE(show, nullptr);
    // The check box has no use for Escape, so Qt passes the key on to its parents until the menu
    // takes it.
    QTest::keyClick(show, Qt::Key_Escape); // from the focused part up to the menu
    // Deletion on close is deferred, and no event loop runs here to carry it out, so the pending
    // deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(owner.looks.empty());
}

} // namespace
} // namespace app
