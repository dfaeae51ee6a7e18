// The layered window and its companion on a real X display (run under
// xvfb-run with a compositor): where they open, what the screen shows, how
// they move together, the mouse reaching the controls, closing from the
// companion, and GTK message boxes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/gtk/gtk_native_window.h"
#include "support/scripted_dialog.h"
#include "ui/toolkit.h"
#include "ui/translucent_button.h"
#include "ui/translucent_dialog.h"
#include "ui_gtk/gtk_test_support.h"

namespace {

// The GtkWidget behind a ui::Window, for GTK calls on the dialog and its companion.
GtkWidget* Widget(const ui::Window* window) { return ui::gtk::WidgetOf(window); }

// The frame's opaque pixel as the screen should show it (0xRRGGBB).
uint32_t FrameRgb(const ui::Frame& frame, int x, int y) { return frame.PixelAt(x, y) & 0xFFFFFFu; }

// Builds a synthetic event for the default seat's pointer, with coordinates in the widget's own
// GdkWindow and button 1 for press and release, and hands it straight to the widget with
// gtk_widget_event.
void SendPointer(GtkWidget* widget, GdkEventType type, int x, int y) {
  GdkEvent* event = gdk_event_new(type);
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gdk_event_set_device(event, pointer);
  if (type == GDK_MOTION_NOTIFY) {
    // gdk_event_free releases this added reference together with the event.
    event->motion.window = GDK_WINDOW(g_object_ref(window));
    event->motion.x = x;
    event->motion.y = y;
  } else {
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.x = x;
    event->button.y = y;
    event->button.button = 1;
  }
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

}  // namespace

TEST_F(GtkWindowTest, WindowOpensCentredShowsItsShapeAndCarriesTheCompanion) {
  ScriptedDialog dialog;
  const ui::Rect work = ui::CurrentToolkit().WorkArea();
  // The 1221 by 674 window centred in the work area; with a 1920 by 1080 area at 0,0 that puts it
  // at (349, 203).
  const ui::Point centred{work.left + (work.width - 1221) / 2, work.top + (work.height - 674) / 2};
  std::optional<uint32_t> desktop;
  // Each step is a condition on the open dialog; the test expects DoModal to return 1, and
  // otherwise m_failedStep names the step that never held.
  dialog.m_steps = {
      // Open, in place, with the companion exactly over it.
      [&] {
        return WindowOrigin(Widget(&dialog)).x == centred.x && WindowOrigin(Widget(&dialog)).y == centred.y &&
               WindowOrigin(Widget(dialog.Companion())).x == centred.x &&
               WindowOrigin(Widget(dialog.Companion())).y == centred.y;
      },
      // The painted shield shows as rendered; its transparent corner shows the desktop.
      [&] {
        // The root window's (2,2) is taken as desktop. The dialog's pixel at its own (1,1) must
        // equal it, so that corner is transparent, while (100,300) must match the last rendered
        // frame.
        desktop = ScreenPixel({2, 2});
        return ScreenPixel({centred.x + 100, centred.y + 300}) == FrameRgb(*dialog.LastFrame(), 100, 300) &&
               ScreenPixel({centred.x + 1, centred.y + 1}) == *desktop;
      },
      // The window manager moves the window (a drag): the companion follows.
      [&] {
        // The move is only issued here; the next step waits until the dialog reports the new
        // bounds and the companion sits at the same place.
        gtk_window_move(GTK_WINDOW(Widget(&dialog)), 60, 40);
        return true;
      },
      [&] {
        return dialog.Bounds().left == 60 && dialog.Bounds().top == 40 &&
               WindowOrigin(Widget(dialog.Companion())).x == 60 && WindowOrigin(Widget(dialog.Companion())).y == 40;
      },
  };
  EXPECT_EQ(dialog.DoModal(), 1) << "step " << dialog.m_failedStep << " never held";
  EXPECT_EQ(dialog.Bounds().width, 1221);
  EXPECT_EQ(dialog.Bounds().height, 674);
}

TEST_F(GtkWindowTest, ClosingTheCompanionClosesTheWindow) {
  ScriptedDialog dialog;
  dialog.m_steps = {[&] {
    // Closes the companion once it is mapped. The step never holds, so the loop ends only through
    // the close, giving kIdCancel and one close request.
    if (gtk_widget_get_mapped(Widget(dialog.Companion()))) gtk_window_close(GTK_WINDOW(Widget(dialog.Companion())));
    return false;  // the close ends the loop
  }};
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  EXPECT_EQ(dialog.m_closeRequests, 1);
}

TEST_F(GtkWindowTest, MouseOnTheWindowReachesItsButtons) {
  ScriptedDialog dialog;
  CTranslucentButton button{1013};
  dialog.m_setUp = [&](ScriptedDialog& self) {
    ASSERT_TRUE(button.LoadStateImages({163, 163, 164, 165}, L"PNG"));
    self.AddTranslucentWnd(&button);
    // Placed after the images load, so 32 by 34 is the size used; the point 1140,160 lies inside
    // its 1132..1164 by 147..181 rectangle.
    button.Place({1132, 147, 32, 34});
  };
  dialog.m_steps = {
      [&] { return gtk_widget_get_mapped(Widget(&dialog)); },
      [&] {
        SendPointer(Widget(&dialog), GDK_MOTION_NOTIFY, 1140, 160);
        // Motion over the button must show the image expected for hover, 164.
        return button.CurrentImage() == 164;
      },
      [&] {
        SendPointer(Widget(&dialog), GDK_BUTTON_PRESS, 1140, 160);
        return button.CurrentImage() == 165;
      },
      [&] {
        SendPointer(Widget(&dialog), GDK_BUTTON_RELEASE, 1140, 160);
        // The release ends the click: the hover image comes back and the dialog counts one click.
        return button.CurrentImage() == 164 && dialog.m_clicks == 1;
      },
      // The frame on the screen follows the look.
      [&] { return FrameRgb(*dialog.LastFrame(), 1140, 160) != 0; },
  };
  EXPECT_EQ(dialog.DoModal(), 1) << "step " << dialog.m_failedStep << " never held";
}

TEST_F(GtkWindowTest, MessageBoxesAreGtkDialogsAnsweredByTheirButtons) {
  const struct {
    ui::MessageBoxButtons buttons;
    int response;  // what the player does
    int expected;
  } cases[] = {
      {ui::MessageBoxButtons::Ok, GTK_RESPONSE_OK, ui::kIdOk},
      {ui::MessageBoxButtons::OkCancel, GTK_RESPONSE_CANCEL, ui::kIdCancel},
      {ui::MessageBoxButtons::YesNo, GTK_RESPONSE_YES, ui::kIdYes},
      {ui::MessageBoxButtons::YesNo, GTK_RESPONSE_DELETE_EVENT, ui::kIdNo},  // closed: the safe answer
  };
  for (const auto& c : cases) {
    struct Answer {
      int response;
      bool given = false;
    } answer{c.response};
    // A repeating 50 ms timer answers while ShowMessageBox runs its own loop, giving every visible
    // GtkMessageDialog among the toplevels the case's response.
    const guint watch = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          auto* wanted = static_cast<Answer*>(data);
          GList* windows = gtk_window_list_toplevels();
          for (GList* item = windows; item != nullptr; item = item->next) {
            if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
              gtk_dialog_response(GTK_DIALOG(item->data), wanted->response);
              wanted->given = true;
            }
          }
          g_list_free(windows);
          return G_SOURCE_CONTINUE;
        },
        &answer);
    // Closing a Yes/No box without a button (GTK_RESPONSE_DELETE_EVENT) yields kIdNo.
    EXPECT_EQ(ui::ShowMessageBox(nullptr, L"正在更新", L"Kordrath", c.buttons), c.expected);
    // Removed before `answer`, a local of this iteration, goes out of scope.
    g_source_remove(watch);
    EXPECT_TRUE(answer.given);
  }
  // The log entry gives the title string first, then the text.
  EXPECT_TRUE(LogHas(L"MessageBox:Kordrath 正在更新"));
}

TEST_F(GtkWindowTest, ListChoiceIsAGtkDialogWhoseTextsFollowThePick) {
  ui::ChoiceDialog shown;
  shown.m_title = L"游戏缓存目录";
  shown.m_listLabel = L"盘        符:";
  shown.m_okText = L"确定";
  shown.m_cancelText = L"取消";
  shown.m_items = {L"C", L"D", L"E"};
  shown.m_selection = 0;
  // The text under the list follows the pick: "picked N" plus a second line, or "none" when
  // nothing is picked.
  shown.m_describe = [](std::optional<size_t> pick) {
    return std::vector<std::wstring>{pick ? L"picked " + std::to_wstring(*pick) : L"none", L"second line"};
  };
  const struct {
    int pick;  // what the player picks in the list
    int response;
    bool ok;
  } cases[] = {{2, GTK_RESPONSE_OK, true}, {1, GTK_RESPONSE_CANCEL, false}};
  for (const auto& c : cases) {
    struct Player {
      int pick;
      int response;
      bool sawText = false;
      bool done = false;
    } player{c.pick, c.response};
    // The timer plays the player on the first visible dialog: it sets the combo box to the pick,
    // checks the label reads "picked N", then sends the response, and `done` stops it from acting
    // twice.
    const guint watch = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          auto* player = static_cast<Player*>(data);
          GList* windows = gtk_window_list_toplevels();
          for (GList* item = windows; item != nullptr && !player->done; item = item->next) {
            if (!GTK_IS_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
            GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(item->data));
            GList* children = gtk_container_get_children(GTK_CONTAINER(content));
            // The layout is taken as given: the content area's first child is a row whose second
            // child is the combo box, and the content area's second child is the describing label.
            GtkWidget* row = GTK_WIDGET(children->data);
            GList* rowChildren = gtk_container_get_children(GTK_CONTAINER(row));
            gtk_combo_box_set_active(GTK_COMBO_BOX(g_list_nth_data(rowChildren, 1)), player->pick);
            const std::string expected = "picked " + std::to_string(player->pick);
            player->sawText = expected == gtk_label_get_text(GTK_LABEL(g_list_nth_data(children, 1)));
            g_list_free(rowChildren);
            g_list_free(children);
            gtk_dialog_response(GTK_DIALOG(item->data), player->response);
            player->done = true;
          }
          g_list_free(windows);
          return G_SOURCE_CONTINUE;
        },
        &player);
    const ui::ChoiceResult result = ui::CurrentToolkit().RunChoiceDialog(nullptr, shown);
    // Removed before `player` leaves scope.
    g_source_remove(watch);
    EXPECT_TRUE(player.done);
    EXPECT_TRUE(player.sawText) << "the describing text follows the pick";
    EXPECT_EQ(result.m_ok, c.ok);
    if (c.ok) {
      // An OK result carries the picked index; for a cancel only m_ok is checked.
      EXPECT_EQ(result.m_item, std::optional<size_t>(c.pick));
    }
  }
}
