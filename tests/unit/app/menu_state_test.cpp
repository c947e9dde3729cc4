// The menu items' states and texts after each command, from the state the
// commands leave.
#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "app/main_screen.h"
#include "app/main_window.h"
#include "ui/menu_bar.h"
#include "unit/sel/sel_test_strings.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

// Searches depth first, testing an item before its sub-menu, and returns null when no item has the
// id.
const MenuItem* Find(const std::vector<MenuItem>& items, uint32_t id) {
  for (const MenuItem& item : items) {
    if (item.id == id) return &item;
    if (item.subMenu)
      if (const MenuItem* found = Find(item.subMenu->items, id)) return found;
  }
  return nullptr;
}

class MenuStateTest : public ToolkitTest {
 protected:
  // The strings are installed before the menus are built from them, and TearDown destroys the bar
  // before it frees the strings.
  void SetUp() override {
    ToolkitTest::SetUp();
    sel_test::InstallStrings(sel_test::FixtureSource());
    ASSERT_EQ(BuildMenus(&app_), kOk);
  }
  void TearDown() override {
    MenuBarDestroy(&bar_);
    ProgramStringsFree();
    ToolkitTest::TearDown();
  }
  // The rows stay blank, since these tests depend on their number and form and not on their
  // content.
  void Rows(size_t n, TableForm form) {
    app_.log.rows.assign(n, SelRow{});
    app_.log.form = form;
  }
  // An item that is not found counts as disabled, so a false result alone does not prove that the
  // item exists.
  bool Enabled(uint32_t id) const {
    const MenuItem* item = Find(bar_.items, id);
    return item && item->enabled;
  }
  std::string Text(uint32_t id) const {
    const MenuItem* item = Find(bar_.items, id);
    return item && item->text ? Narrow(*item->text) : "";
  }
  AppState app_;
  // Must stay declared after app_, because members are initialized in that order and this one
  // stores the new bar in app_. The bar thus exists before SetUp builds the menus into it.
  MenuBar& bar_ = *(app_.menuBar = std::make_unique<MenuBar>());
};

TEST_F(MenuStateTest, FollowsTheTableAndWhereItCameFrom) {
  // Saving needs a load from the SEL that succeeded, if only with a notice, and left rows. Sorting
  // needs text form and at least two rows. The view items depend only on no file being shown. With
  // a file shown, loadResult no longer matters, as the text file row with kErrSelRead shows.
  const struct {
    const char* after;
    ErrorCode load;
    size_t rows;
    TableForm form;
    uint8_t fileLoaded;
    bool save, sort, view;
  } cases[] = {
      {"a text load", kOk, 5, TableForm::Text, 0, true, true, true},
      {"a load with skipped records", kInfoSkippedRevision, 5, TableForm::Text, 0, true, true, true},
      {"a hex load", kOk, 5, TableForm::Hex, 0, true, false, true},
      {"a load of one entry", kOk, 1, TableForm::Text, 0, true, false, true},
      {"an empty SEL", kInfoSelEmpty, 0, TableForm::Text, 0, false, false, true},
      {"a failed read with lines kept", kErrSelRead, 3, TableForm::Text, 0, false, false, true},
      {"a clear", kOk, 0, TableForm::Text, 0, false, false, true},
      {"a text file", kErrSelRead, 4, TableForm::Text, 1, false, true, false},
      {"a hex file", kOk, 4, TableForm::Hex, 1, false, false, false},
  };
  // One app_ serves all the cases in turn, so each pass also checks that UpdateMenuStates switches
  // items back on and off and does not rely on a fresh menu.
  for (const auto& c : cases) {
    app_.loadResult = c.load;
    app_.fileLoaded = c.fileLoaded;
    Rows(c.rows, c.form);
    UpdateMenuStates(&app_);
    EXPECT_EQ(Enabled(CmdSaveFile), c.save) << c.after;
    EXPECT_EQ(Enabled(CmdSortMenu), c.sort) << c.after;
    EXPECT_EQ(Enabled(CmdInfoWindow), c.view) << c.after;
    EXPECT_EQ(Enabled(CmdTextHex), c.view) << c.after;
    EXPECT_TRUE(Enabled(CmdReloadSel)) << c.after;
  }
}

TEST_F(MenuStateTest, ItemTextsFollowTheInfoWindowAndThePresentation) {
  Rows(2, TableForm::Text);
  const struct {
    uint8_t visible, fileLoaded, textMode;
    const char* info;
    const char* textHex;
  } cases[] = {
      {1, 0, 1, " {20}", " {11}"},
      {0, 0, 1, " {19}", " {11}"},
      {1, 0, 0, " {20}", " {10}"},
      // A file shown hides the info window without changing the user's choice.
      {1, 1, 1, " {19}", " {11}"},
  };
  for (const auto& c : cases) {
    app_.infoWindowVisible = c.visible;
    app_.fileLoaded = c.fileLoaded;
    app_.textMode = c.textMode;
    UpdateMenuStates(&app_);
    EXPECT_EQ(Text(CmdInfoWindow), c.info);
    EXPECT_EQ(Text(CmdTextHex), c.textHex);
    // The update may change the item's text but must leave the user's choice as it was, so that
    // closing the file can bring the window back.
    EXPECT_EQ(app_.infoWindowVisible, c.visible);
  }
}

}  // namespace
