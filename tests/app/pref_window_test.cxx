// The "Text file captions" dialog, run from the main window as the menu
// runs it: what it shows, what Save, Cancel, the close box and Escape
// store, the file chooser, the caption lookup that follows every run, and
// a new user's first use of it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>

#include <functional>
#include <string>
#include <vector>

#include "AppFixture.H"
#include "Dialogs.H"
#include "ExportWindow.H"
#include "PrefWindow.H"

using namespace testsupport;
using namespace appfixture;

namespace {

class TextDialog : public AppTest {
 protected:
  std::function<void(PrefWindow*)> act;
  bool acted = false;

  // The dialog's own window, found among the shown ones.
  static PrefWindow* shown_dialog() {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
      if (PrefWindow* d = dynamic_cast<PrefWindow*>(w)) return d;
    return nullptr;
  }
  static void on_dialog(void* v) {
    TextDialog* t = (TextDialog*)v;
    PrefWindow* d = shown_dialog();
    if (!d) {
      Fl::repeat_timeout(0.01, on_dialog, v);
      return;
    }
    t->acted = true;
    Fl::focus(d->file_input);  // where the keyboard is when it opens
    t->act(d);
  }
  // If the dialog is still up long after the action, close it so that a
  // failing test ends instead of waiting forever.
  static void give_up(void*) {
    if (PrefWindow* d = shown_dialog()) {
      ADD_FAILURE() << "the dialog did not close";
      d->hide();
    }
  }

  // Runs the dialog through the menu's callback; `how` acts on it while
  // it is shown and should end it.
  void run_dialog(std::function<void(PrefWindow*)> how) {
    act = how;
    acted = false;
    Fl::add_timeout(0.0, on_dialog, this);
    Fl::add_timeout(5.0, give_up);
    nWindow::cb_show_text_settings(nullptr, win.get());
    Fl::remove_timeout(on_dialog, this);
    Fl::remove_timeout(give_up);
    EXPECT_TRUE(acted);
  }

  std::string prefs_on_disk() const { return read_file(prefs_file()); }
};

void press_enter(PrefWindow* d) { send_key(d, FL_Enter, "\r"); }
void press_escape(PrefWindow* d) { send_key(d, FL_Escape, "\033"); }
void press_cancel(PrefWindow* d) { click(d, d->cancel_btn->x() + 5, d->cancel_btn->y() + 5); }
void press_save(PrefWindow* d) { click(d, d->save_btn->x() + 5, d->save_btn->y() + 5); }
void use_close_box(PrefWindow* d) { Fl::handle(FL_CLOSE, d); }

TEST_F(TextDialog, ShowsItsWidgetsModal) {
  open();
  run_dialog([](PrefWindow* d) {
    EXPECT_STREQ(d->label(), "Text file captions");
    EXPECT_EQ(d->w(), 250);
    EXPECT_EQ(d->h(), 175);
    EXPECT_EQ(Fl::modal(), d);
    struct {
      Fl_Widget* w;
      int x, y, ww, hh;
      const char* label;
      int align;  // -1: the toolkit's default, not checked
    } widgets[] = {
        {d->intro_box, 5, 5, 240, 40,
         "If you haven't already captioned a picture, Picscriber can look for "
         "it's caption in a text file.",
         FL_ALIGN_WRAP | FL_ALIGN_INSIDE | FL_ALIGN_LEFT},
        {d->file_input, 5, 75, 220, 35,
         "Read text-based captions from:", FL_ALIGN_TOP | FL_ALIGN_LEFT},
        {d->browse_btn, 225, 85, 20, 25, "...", -1},
        {d->catrate_check, 5, 110, 240, 25, "File includes category/rating", -1},
        {d->save_btn, 10, 145, 75, 25, "Save", -1},
        {d->cancel_btn, 155, 145, 75, 25, "Cancel", -1},
    };
    ASSERT_EQ(d->children(), 6);
    for (int i = 0; i < 6; i++) {
      SCOPED_TRACE(widgets[i].label);
      EXPECT_EQ(d->child(i), widgets[i].w);
      EXPECT_EQ(widgets[i].w->x(), widgets[i].x);
      EXPECT_EQ(widgets[i].w->y(), widgets[i].y);
      EXPECT_EQ(widgets[i].w->w(), widgets[i].ww);
      EXPECT_EQ(widgets[i].w->h(), widgets[i].hh);
      EXPECT_STREQ(widgets[i].w->label(), widgets[i].label);
      if (widgets[i].align >= 0) {
        EXPECT_EQ((int)widgets[i].w->align(), widgets[i].align);
      }
    }
    press_cancel(d);
  });
}

TEST_F(TextDialog, OpensFilledFromTheStore) {
  struct {
    const char* lookcatrate;  // nullptr: no key
    int ticked;
  } cases[] = {{nullptr, 0}, {"1", 1}, {"0", 1}};  // the HOME starts empty
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lookcatrate ? c.lookcatrate : "absent");
    {
      Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
      p.set("captfile_r", "/some/caps.txt");
      if (c.lookcatrate) p.set("lookcatrate", c.lookcatrate);
    }
    open();
    run_dialog([&](PrefWindow* d) {
      EXPECT_STREQ(d->file_input->value(), "/some/caps.txt");
      EXPECT_EQ(d->catrate_check->value(), c.ticked);
      press_cancel(d);
    });
    close();
  }
}

// The stored value 0 ticks the box, yet the lookup treats it as off.
TEST_F(TextDialog, StoredZeroShowsTickedButLookupKeepsTokenInCaption) {
  pics.file("a.jpg");
  pics.file("caps.txt", "/a.jpg 5 calm sea\n");
  set_pref("captfile_r", "caps.txt");
  set_pref("lookcatrate", "0");
  open();
  EXPECT_STREQ(win->caption_in->value(), "5 calm sea");
  run_dialog([](PrefWindow* d) {
    EXPECT_EQ(d->catrate_check->value(), 1);
    press_escape(d);
  });
  EXPECT_STREQ(win->caption_in->value(), "5 calm sea");
  EXPECT_STREQ(win->catrate_in->value(), "");
  EXPECT_EQ(get_pref("lookcatrate"), "0");
}

TEST_F(TextDialog, SaveWritesThePreferencesFileAtOnce) {
  pics.file("a.jpg");
  pics.file("caps.txt", "/a.jpg 5 calm sea\n");
  open();
  EXPECT_STREQ(win->caption_in->value(), "");

  struct {
    const char* what;
    std::function<void(PrefWindow*)> save;
    int tick;
    const char* caption;
    const char* catrate;
  } cases[] = {
      {"Save button, ticked", press_save, 1, "calm sea", "5"},
      {"Enter, not ticked", press_enter, 0, "5 calm sea", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_dialog([&](PrefWindow* d) {
      d->file_input->value("caps.txt");
      d->catrate_check->value(c.tick);
      c.save(d);
      EXPECT_FALSE(d->shown());
      // On disk before the dialog run even returns.
      std::string on_disk = prefs_on_disk();
      EXPECT_NE(on_disk.find("captfile_r:caps.txt"), std::string::npos) << on_disk;
      EXPECT_EQ(on_disk.find("lookcatrate:1") != std::string::npos, c.tick == 1) << on_disk;
      EXPECT_EQ(on_disk.find("lookcatrate:0"), std::string::npos) << on_disk;
    });
    // The lookup ran again with the new settings.
    EXPECT_STREQ(win->caption_in->value(), c.caption);
    EXPECT_STREQ(win->catrate_in->value(), c.catrate);
    EXPECT_EQ(win->lookcatrate, c.tick);
  }

  // An emptied field is stored as the empty text.
  run_dialog([](PrefWindow* d) {
    d->file_input->value("");
    press_save(d);
  });
  EXPECT_NE(prefs_on_disk().find("captfile_r:\n"), std::string::npos) << prefs_on_disk();
}

TEST_F(TextDialog, EndingWithoutSaveStoresNothingButLooksUpAgain) {
  pics.file("a.jpg");
  pics.file("caps.txt", "/a.jpg from the file\n");
  set_pref("captfile_r", "caps.txt");
  open();
  const std::string before = prefs_on_disk();
  struct {
    const char* what;
    void (*end)(PrefWindow*);
  } ways[] = {{"Cancel", press_cancel}, {"close box", use_close_box}, {"Escape", press_escape}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    win->caption_in->value("typed, never written");
    win->catrate_in->value("x");
    run_dialog([&](PrefWindow* d) {
      d->file_input->value("other.txt");
      d->catrate_check->value(1);
      way.end(d);
      EXPECT_FALSE(d->shown());
    });
    EXPECT_EQ(get_pref("captfile_r"), "caps.txt");
    EXPECT_EQ(prefs_on_disk(), before);
    EXPECT_EQ(win->lookcatrate, 0);
    EXPECT_STREQ(win->caption_in->value(), "from the file");
    EXPECT_STREQ(win->catrate_in->value(), "");
  }
}

TEST_F(TextDialog, BrowseFillsTheFieldOnlyWithAChosenFile) {
  open();
  struct {
    int result;
    const char* message;  // "" for none
    const char* field;
  } cases[] = {
      {0, "", "/home/u/chosen caps.txt"},
      {1, "", "start.txt"},
      {-1, "Problem loading file!", "start.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    messages.clear();
    int type = -2;
    std::string title, filter;
    Dialogs::chooser_hook = [&](int t, const char* ti, const char* fi, std::string& out) {
      type = t;
      title = ti ? ti : "";
      filter = fi ? fi : "";
      if (c.result == 0) out = "/home/u/chosen caps.txt";
      return c.result;
    };
    run_dialog([&](PrefWindow* d) {
      d->file_input->value("start.txt");
      click(d, d->browse_btn->x() + 5, d->browse_btn->y() + 5);
      EXPECT_TRUE(d->shown());
      EXPECT_STREQ(d->file_input->value(), c.field);
      press_cancel(d);
    });
    EXPECT_EQ(type, (int)Fl_Native_File_Chooser::BROWSE_FILE);
    EXPECT_EQ(title, "Select a caption file to read");
    EXPECT_EQ(filter, "*.txt");
    if (c.message[0])
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(messages.empty());
    EXPECT_EQ(get_pref("captfile_r"), "");  // nothing stored before Save
  }
}

TEST_F(TextDialog, LongSettingIsStoredAndComesBackWhole) {
  const std::string long_setting = "/" + std::string(299, 'p');
  open();
  run_dialog([&](PrefWindow* d) {
    d->file_input->value(long_setting.c_str());
    press_save(d);
  });
  EXPECT_EQ(get_pref("captfile_r"), long_setting);
  run_dialog([&](PrefWindow* d) {
    EXPECT_EQ(std::string(d->file_input->value()), long_setting);
    press_cancel(d);
  });
}

// A new user's run: captions exported from another tree (current
// directory, no headers) serve as the text caption file of an uncaptioned
// tree; each picture shows its caption from the file, and Enter stores it.
TEST_F(TextDialog, ExportedCaptionsShowAndEnterStoresThem) {
  const std::string old_root = "/media/old card";
  exec_sql(
      "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file));"
      "INSERT INTO captions VALUES ('" +
      old_root +
      "', '/A.JPG', 'Harbour at dawn', '5');"
      "INSERT INTO captions VALUES ('" +
      old_root + "', '/sub/b.jpg', '  two  dogs', '');");
  pics.file("a.jpg");
  pics.file("sub/b.jpg");
  pics.file("sub/c.jpg");
  open();
  ASSERT_EQ(listed(), (std::vector<std::string>{"/a.jpg", "/sub/b.jpg", "/sub/c.jpg"}));
  EXPECT_STREQ(win->caption_in->value(), "");

  // The old tree's captions, exported from its directory with the
  // category/rating, into a file beside the new pictures.
  const std::string caps = pics.path("old captions.txt");
  {
    ExportWindow ex("Export captions", win->prefs, win->db, old_root.c_str());
    ex.cur_radio->setonly();
    ex.headers_check->value(0);
    ex.catrate_check->value(1);
    ASSERT_EQ(ex.export_to(caps.c_str()), 0) << ex.error_text;
    ex.hide();
  }
  ASSERT_EQ(read_file(caps), "/A.JPG 5 Harbour at dawn\n/sub/b.jpg    two  dogs\n");

  // "...", pick the file, tick the box, Save.
  chooser_answers.push_back(caps);
  run_dialog([](PrefWindow* d) {
    click(d, d->browse_btn->x() + 5, d->browse_btn->y() + 5);
    click(d, d->catrate_check->x() + 5, d->catrate_check->y() + 5);
    press_save(d);
  });
  EXPECT_EQ(chooser_titles, std::vector<std::string>{"Select a caption file to read"});
  EXPECT_EQ(get_pref("captfile_r"), caps);

  // The shown picture picks its caption up from the file at once.
  EXPECT_STREQ(win->caption_in->value(), "Harbour at dawn");
  EXPECT_STREQ(win->catrate_in->value(), "5");

  Fl::focus(win->caption_in);
  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(highlighted(), "/sub/b.jpg");
  EXPECT_STREQ(win->caption_in->value(), "  two  dogs");
  EXPECT_STREQ(win->catrate_in->value(), "");

  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(highlighted(), "/sub/c.jpg");
  // No line for this one: the texts just written stay for it.
  EXPECT_STREQ(win->caption_in->value(), "  two  dogs");

  // Both trees keep their captions, "/sub/b.jpg" under each root.
  const std::string root = win->root_in->value();
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {old_root, "/A.JPG", "Harbour at dawn", "5"},
                        {old_root, "/sub/b.jpg", "  two  dogs", ""},
                        {root, "/a.jpg", "Harbour at dawn", "5"},
                        {root, "/sub/b.jpg", "  two  dogs", ""},
                    }));
}

}  // namespace
