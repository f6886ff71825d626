// The main window: start-up with and without stored settings, the widgets
// and menu it builds, and the three ways to quit.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Preferences.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

#include "AppFixture.H"
#include "Flu_Tree_Browser.H"

using namespace testsupport;
using namespace appfixture;

namespace {

class MainWindow : public AppTest {};

TEST_F(MainWindow, FirstStartAsksForRootAndCancelLeavesEmptyList) {
  open(false);
  ASSERT_EQ(chooser_titles.size(), 1u);
  EXPECT_EQ(chooser_titles[0], "All images found in directory and subdirectories will be loaded.");
  EXPECT_TRUE(win->shown());
  EXPECT_STREQ(win->root_in->value(), "");
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(win->tree->get_hilighted(), nullptr);
  EXPECT_EQ(win->file_count, 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindow, FirstStartPickShowsFirstPicture) {
  pics.file("b.jpg");
  pics.file("a.jpg");
  chooser_answers.push_back(pics.root() + "/");  // FLTK's chooser adds "/"
  open(false);
  EXPECT_EQ(std::string(win->root_in->value()), pics.root());
  EXPECT_EQ(highlighted(), "/a.jpg");
  EXPECT_STREQ(win->file_out->value(), "/a.jpg");
  EXPECT_EQ(chooser_titles.size(), 1u);
}

// "lastpic" is the list path of the entry selected at the last quit.
TEST_F(MainWindow, StartHighlightFollowsLastPicture) {
  pics.file("a.jpg");
  pics.file("sub/b.jpg");
  struct Case {
    const char* lastpic;  // relative to the root; "" stores the empty text
    bool absolute;        // prefix it with the root
    const char* highlighted;
    const char* file_field;
  } cases[] = {
      {"/sub/b.jpg", true, "/sub/b.jpg", "/sub/b.jpg"},
      {"/gone.jpg", true, "", ""},  // no longer listed: nothing at all
      {"", false, "/a.jpg", "/a.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastpic);
    std::string pic = c.absolute ? pics.root() + c.lastpic : c.lastpic;
    set_pref("lastpic", pic.c_str());
    open();
    EXPECT_EQ(highlighted(), c.highlighted);
    EXPECT_STREQ(win->file_out->value(), c.file_field);
    if (c.highlighted[0]) {
      ASSERT_NE(win->tree->get_selected(1), nullptr);
      EXPECT_EQ(win->tree->get_selected(1), win->tree->get_hilighted());
    }
    win.reset();
  }
}

TEST_F(MainWindow, WidgetsAndSettings) {
  open();
  struct Geo {
    Fl_Widget* w;
    int x, y, ww, h;
  } geo[] = {
      {win->menubar, 0, 0, 600, 30},
      {win->tree, 5, 35, 200, 339},
      {win->reload_btn, 5, 375, 50, 25},
      {win->root_in, 210, 375, 385, 25},
      {(Fl_Widget*)win->display, 210, 35, 385, 250},
      {win->file_out, 210, 285, 385, 20},
      {win->date_out, 210, 305, 150, 20},
      {win->exposure_out, 360, 305, 235, 20},
      {win->info_out, 210, 325, 385, 20},
      {win->caption_in, 210, 350, 305, 25},
      {win->catrate_in, 515, 350, 40, 25},
      {win->write_btn, 555, 350, 40, 25},
  };
  ASSERT_EQ(win->children(), 12);
  for (int i = 0; i < 12; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(win->child(i), geo[i].w);  // creation order is child order
    EXPECT_EQ(geo[i].w->x(), geo[i].x);
    EXPECT_EQ(geo[i].w->y(), geo[i].y);
    EXPECT_EQ(geo[i].w->w(), geo[i].ww);
    EXPECT_EQ(geo[i].w->h(), geo[i].h);
  }
  EXPECT_STREQ(win->label(), "Picscriber");
  EXPECT_EQ(win->resizable(), (Fl_Widget*)win->display);
  EXPECT_STREQ(win->reload_btn->label(), "Reload");
  EXPECT_STREQ(win->write_btn->label(), "Write");
  for (Fl_Input* in :
       {win->root_in, win->file_out, win->date_out, win->exposure_out, win->info_out}) {
    EXPECT_TRUE(in->output());
    EXPECT_EQ(in->box(), FL_FLAT_BOX);
    EXPECT_EQ(in->color(), (Fl_Color)FL_GRAY);
  }
  for (Fl_Input* in : {win->caption_in, win->catrate_in}) {
    EXPECT_FALSE(in->output());
    EXPECT_EQ(in->when(), FL_WHEN_ENTER_KEY_ALWAYS);
  }
  EXPECT_EQ(win->root_in->align(), FL_ALIGN_LEFT);
  EXPECT_FALSE(win->tree->show_root());
  EXPECT_FALSE(win->tree->show_branches());
  EXPECT_EQ(win->tree->selection_mode(), FLU_SINGLE_SELECT);
  EXPECT_TRUE(win->tree->selection_follows_hilight());
}

// The first and last column of a field, counted from its left edge, that
// hold a dark pixel once the field shows `text` on the screen; -1 for none.
struct Ink {
  int first = -1, last = -1;
};

Ink ink_of(nWindow* win, Fl_Input* field, const std::string& text) {
  field->value(text.c_str());
  win->redraw();
  Fl::flush();
  win->make_current();
  std::vector<uchar> px((size_t)field->w() * field->h() * 3);
  fl_read_image(px.data(), field->x(), field->y(), field->w(), field->h());
  Ink ink;
  for (int x = 0; x < field->w(); x++) {
    for (int y = 0; y < field->h(); y++) {
      const uchar* p = &px[((size_t)y * field->w() + x) * 3];
      if (p[0] < 100 && p[1] < 100 && p[2] < 100) {
        if (ink.first < 0) ink.first = x;
        ink.last = x;
        break;
      }
    }
  }
  return ink;
}

// The widest date and time, all digits, shows whole in the date field at
// the window's first size, in the field's own font and size: it fits the
// field's text area (its box less the input's 3-pixel margins), and on the
// screen it is drawn from where a lone digit starts (not scrolled) to a
// date's width further (not cut). The four fact lines share one look.
TEST_F(MainWindow, WidestDateShowsWholeInTheDateField) {
  open();
  ASSERT_TRUE(wait_until_drawn(win.get())) << "the window was never drawn";
  Fl_Input* date = win->date_out;
  for (Fl_Input* fact : {win->file_out, win->exposure_out, win->info_out}) {
    EXPECT_EQ(fact->textsize(), date->textsize());
    EXPECT_EQ(fact->textfont(), date->textfont());
  }
  fl_font(date->textfont(), date->textsize());
  std::string widest;
  for (char d = '0'; d <= '9'; d++) {
    std::string t = "0000:00:00 00:00:00";
    for (char& c : t)
      if (c == '0') c = d;
    if (widest.empty() || fl_width(t.c_str()) > fl_width(widest.c_str())) widest = t;
  }
  const double width = fl_width(widest.c_str());
  const int text_area = date->w() - Fl::box_dw(date->box()) - 6;
  EXPECT_LE(width, text_area) << widest << " at size " << date->textsize();

  const std::string digit(1, widest.back());
  const double digit_width = fl_width(digit.c_str());
  Ink alone = ink_of(win.get(), date, digit);
  Ink whole = ink_of(win.get(), date, widest);
  ASSERT_GE(alone.first, 0);
  EXPECT_EQ(whole.first, alone.first) << "scrolled";
  EXPECT_NEAR(whole.last, alone.last + width - digit_width, 1) << "cut";
}

TEST_F(MainWindow, MenuItems) {
  open();
  struct Item {
    const char* path;
    int shortcut;
    bool active;
  } items[] = {
      {"File/Select root &directory...", FL_CTRL + 'd', true},
      {"File/E&xit", FL_CTRL + 'x', true},
      {"Tools/&Export captions...", FL_CTRL + 'e', true},
      {"Tools/&Show captions from...", FL_CTRL + 'f', true},
      {"Tools/&Import captions...", FL_CTRL + 'i', false},
  };
  for (const Item& it : items) {
    SCOPED_TRACE(it.path);
    const Fl_Menu_Item* m = win->menubar->find_item(it.path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shortcut(), it.shortcut);
    EXPECT_EQ(m->active() != 0, it.active);
    EXPECT_EQ(m->callback() != nullptr, it.active);
  }
  for (const char* sub : {"File", "Tools"}) {
    const Fl_Menu_Item* m = win->menubar->find_item(sub);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->submenu());
  }
  EXPECT_EQ(win->menubar->find_item("File")->shortcut(), FL_ALT + 'f');
  EXPECT_EQ(win->menubar->find_item("Tools")->shortcut(), FL_ALT + 't');
  // Ctrl+i reaches the greyed-out item and runs nothing.
  send_shortcut(win.get(), FL_CTRL + 'i');
  EXPECT_TRUE(win->shown());
  EXPECT_TRUE(messages.empty());
}

// Each way out stores the root and the selected entry and hides the window.
TEST_F(MainWindow, EveryQuitStoresLastDirAndPicture) {
  pics.file("a.jpg");
  pics.file("b.jpg");
  enum Way { menu_item, shortcut, escape, close_box };
  for (Way way : {menu_item, shortcut, escape, close_box}) {
    SCOPED_TRACE(way);
    set_pref("lastpic", "");
    set_pref("lastdir", "");
    chooser_answers = {pics.root()};
    open(false);
    ASSERT_TRUE(highlight("/b.jpg"));
    switch (way) {
      case menu_item: win->menubar->find_item("File/E&xit")->do_callback(win->menubar); break;
      case shortcut:
        Fl::focus(win->caption_in);
        send_shortcut(win.get(), FL_CTRL + 'x');
        break;
      case escape:
        Fl::focus(win->caption_in);
        send_key(win.get(), FL_Escape, "\033");
        break;
      case close_box:
        win->do_callback();  // what the toolkit runs for the close box
        break;
    }
    EXPECT_FALSE(win->shown());
    EXPECT_EQ(win->prefs, nullptr);
    win.reset();
    EXPECT_EQ(get_pref("lastdir"), pics.root());
    EXPECT_EQ(get_pref("lastpic"), pics.root() + "/b.jpg");
  }
}

TEST_F(MainWindow, QuitWithNothingSelectedStoresEmptyLastPicture) {
  pics.file("a.jpg");
  open();
  win->reload();  // clears highlight and selection
  close();
  EXPECT_EQ(get_pref("lastpic"), "");
  open();
  EXPECT_EQ(highlighted(), "/a.jpg");
}

TEST_F(MainWindow, QuitWithNothingChangedKeepsPreferenceBytes) {
  pics.file("a.jpg");
  set_pref("lastpic", (pics.root() + "/a.jpg").c_str());
  set_pref("defcatr", "portrait");
  open();
  close();
  std::string before = read_file(prefs_file());
  ASSERT_FALSE(before.empty());
  open();
  close();
  EXPECT_EQ(read_file(prefs_file()), before);
}

// The default category/rating is cut to its field; a path setting comes
// back whole.
TEST_F(MainWindow, LongDefaultIsCutButLongRootComesBackWhole) {
  std::string long_text(300, 'x');
  set_pref("defcatr", long_text.c_str());
  set_pref("lastdir", ("/" + long_text).c_str());
  set_pref("lookcatrate", "1");
  open(false);
  EXPECT_EQ(std::string(win->defcatr), long_text.substr(0, 254));
  EXPECT_EQ(std::string(win->root_in->value()), "/" + long_text);
  EXPECT_EQ(win->lookcatrate, 1);
  EXPECT_TRUE(chooser_titles.empty());  // a root was stored, even if missing
}

// A root of about 300 bytes works for a whole run; the next start lists the
// same root, highlights the same picture and shows its caption.
TEST_F(MainWindow, RootLongerThan255CharactersComesBackAfterRestart) {
  std::string rel;
  while (pics.root().size() + rel.size() < 300) rel += "/" + std::string(50, 'r');
  const std::string root = pics.path(rel.substr(1));
  pics.file(rel.substr(1) + "/a.jpg");
  pics.file(rel.substr(1) + "/b.jpg");
  ASSERT_GT(root.size(), 300u);
  chooser_answers = {root};
  open(false);
  ASSERT_TRUE(highlight("/b.jpg"));
  win->caption_in->value("long way down");
  ASSERT_EQ(win->write_caption(), 0);
  ASSERT_TRUE(highlight("/b.jpg"));
  close();

  open(false);
  EXPECT_TRUE(chooser_titles.size() == 1);  // no second question
  EXPECT_EQ(std::string(win->root_in->value()), root);
  EXPECT_EQ(highlighted(), "/b.jpg");
  EXPECT_STREQ(win->caption_in->value(), "long way down");
  EXPECT_EQ(rows(), (std::vector<Row>{{root, "/b.jpg", "long way down", ""}}));
}

// The read-only fields take neither the keyboard focus nor a click.
TEST_F(MainWindow, ReadOnlyFieldsRefuseFocus) {
  pics.file("a.jpg");
  open();
  for (Fl_Input* in :
       {win->root_in, win->file_out, win->date_out, win->exposure_out, win->info_out}) {
    Fl::focus(win->caption_in);
    EXPECT_EQ(in->take_focus(), 0);
    click(win.get(), in->x() + 5, in->y() + in->h() / 2);
    EXPECT_EQ(Fl::focus(), (Fl_Widget*)win->caption_in);
  }
  // The caption input itself does take a click.
  Fl::focus(win->catrate_in);
  click(win.get(), win->caption_in->x() + 5, win->caption_in->y() + 5);
  EXPECT_EQ(Fl::focus(), (Fl_Widget*)win->caption_in);
}

}  // namespace
