// The form service's shared rules (events report the user only, focus moves fire exit and enter,
// the close protocol) and the headless forms that tests drive (scripts, reachability, the log,
// pictures).
#include "platform/forms.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_forms.hpp"
#include "platform/headless/raster_canvas.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Shows forms without a screen and lets scripts act as the user. Expect queues a script under a
// form's name; ShowModal then shows the form, runs the matching script and returns the result the
// form was closed with. Handlers append to a shared event list, which is compared after the form
// closes. A script must be queued before its form is shown and must close that form, otherwise
// ShowModal throws.
struct FormsTest : ::testing::Test {
  THeadlessForms forms;
  std::unique_ptr<TForm> form = forms.CreateForm("test");
  std::vector<std::string> events;

  // Adds an edit whose change, enter and exit events all go to the event list with the control's
  // name. Without a parent it sits directly on the form.
  TFormEdit& Edit(const std::string& name, TFormControl* parent = nullptr) {
    TFormEdit& e = form->AddEdit(name, parent, Bounds(0, 0, 50, 21));
    e.OnChange = [this](TFormEdit& s) { events.push_back("change " + s.Name() + " " + s.Text()); };
    e.OnEnter = [this](TFormControl& s) { events.push_back("enter " + s.Name()); };
    e.OnExit = [this](TFormControl& s) { events.push_back("exit " + s.Name()); };
    return e;
  }
};

TEST_F(FormsTest, SettersFireNothingAndUserActionsFireTheirEvents) {
  TFormEdit& edit = Edit("edit");
  TFormCheckBox& box = form->AddCheckBox("box", nullptr, Bounds(0, 30, 80, 17), "Box");
  box.OnClick = [this](TFormCheckBox& b) { events.push_back(std::string("click ") + (b.Checked() ? "on" : "off")); };
  TFormList& list = form->AddList("list", nullptr, Bounds(0, 60, 80, 80));
  list.OnSelect = [this](TFormList& l) { events.push_back("select " + l.SelectedText()); };
  // These values are set up so that the script's actions give distinct results: typing "!" after
  // "code" gives "code!", clicking the checked box turns it off, and picking "a" moves the
  // selection away from "b".
  edit.SetText("code");
  box.SetChecked(true);
  list.SetItems({"a", "b"});
  list.SetItemIndex(1);
  EXPECT_TRUE(events.empty());
  forms.Expect("test", [](THeadlessForm& f) {
    f.Type("edit", "!");
    f.Click("box");
    f.Select("list", "a");
    f.CloseBox();
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // Clicking the box takes the focus from the edit, so "exit edit" comes before the click. The box
  // and the list log no focus events because only Edit attaches those handlers.
  EXPECT_EQ(events, (std::vector<std::string>{"enter edit", "change edit code!", "exit edit", "click off", "select a"}));
}

TEST_F(FormsTest, TheKeyFilterRefusesKeysAndTheCaretEdits) {
  TFormEdit& edit = Edit("edit");
  edit.OnKeyDown = [](TFormEdit&, std::uint16_t& key, TShiftState) {
    // Setting the key to zero swallows it. Key codes for letters are the capitals, so this range
    // also stops the typed small a and b, and "1a2b3" arrives as "123".
    if (key >= 'A' && key <= 'Z') key = 0;
  };
  forms.Expect("test", [](THeadlessForm& f) {
    f.Type("edit", "1a2b3");
    EXPECT_EQ(f.Get<TFormEdit>("edit").Text(), "123");
    // The caret stands behind "123". Left puts it between 2 and 3, so Backspace removes the 2 and
    // leaves "13". Home then moves it to the front, where Delete removes the 1.
    f.PressKey("edit", VK_LEFT);
    f.PressKey("edit", VK_BACK);
    EXPECT_EQ(f.Get<TFormEdit>("edit").Text(), "13");
    f.PressKey("edit", VK_HOME);
    f.PressKey("edit", VK_DELETE);
    EXPECT_EQ(f.Get<TFormEdit>("edit").Text(), "3");
    // The last argument makes the typing replace the present text; otherwise "3" would still be
    // there.
    f.Type("edit", "9", true);
    EXPECT_EQ(f.Get<TFormEdit>("edit").Text(), "9");
    f.CloseBox();
  });
  form->ShowModal();
}

TEST_F(FormsTest, TheCloseProtocol) {
  TFormButton& ok = form->AddButton("ok", nullptr, Bounds(0, 0, 75, 25), "OK", mrOk);
  int clicks = 0;
  ok.OnClick = [&](TFormButton&) { ++clicks; };
  bool allow = false;
  form->OnCloseQuery = [&](TForm&, TModalResult result, bool& canClose) {
    events.push_back("query " + std::to_string(result));
    // The query handler decides through this reference. While it is false the form stays open, and
    // a second click asks again.
    canClose = allow;
  };
  form->OnClose = [&](TForm&) { events.push_back("close"); };
  forms.Expect("test", [&](THeadlessForm& f) {
    f.Click("ok");
    EXPECT_TRUE(f.Showing());  // refused
    allow = true;
    f.Click("ok");
    EXPECT_FALSE(f.Showing());
    EXPECT_THROW(f.Click("ok"), EUnscriptedDialog);  // nothing is reachable on a closed form
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  // The button's own handler runs on both clicks, the refused one included. OnClose is logged
  // once, after the query that allowed it.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"query 1", "query 1", "close"}));
  // A close from OnShow ends the form before its script would run.
  form->OnShow = [](TForm& f) { f.Close(mrAbort); };
  // Neither a show nor a close may be added to the log by the next run. No script is queued for it
  // either, so it would throw if the form got as far as looking for one.
  const std::size_t logged = forms.Calls().size();
  EXPECT_EQ(form->ShowModal(), mrAbort);
  EXPECT_EQ(forms.Calls().size(), logged);
}

TEST_F(FormsTest, FocusMovesFireExitThenEnterAlsoForSetFocus) {
  Edit("a");
  Edit("b");
  forms.Expect("test", [](THeadlessForm& f) {
    f.Focus("a");
    // Focus set by the program fires the same exit and enter pair as the user's move. Closing the
    // form adds no exit for "b".
    f.Get<TFormEdit>("b").SetFocus();
    EXPECT_TRUE(f.Get<TFormEdit>("b").Focused());
    f.CloseBox();
  });
  form->ShowModal();
  EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
}

TEST_F(FormsTest, AUserReachesOnlyWhatIsShownAndEnabled) {
  TFormPageSet& pages = form->AddPageSet("pages", nullptr, Bounds(0, 0, 200, 150));
  TFormPage& one = form->AddPage("one", pages, "One");
  TFormPage& two = form->AddPage("two", pages, "Two");
  Edit("on_two", &two);
  TFormButton& off = form->AddButton("off", &one, Bounds(0, 0, 50, 20), "Off");
  off.SetEnabled(false);
  TFormButton& hidden = form->AddButton("hidden", nullptr, Bounds(0, 160, 50, 20), "Hidden");
  hidden.SetVisible(false);
  EXPECT_EQ(pages.ActivePage(), &one);
  forms.Expect("test", [](THeadlessForm& f) {
    EXPECT_THROW(f.Type("on_two", "x"), EUnscriptedDialog);
    EXPECT_THROW(f.Click("off"), EUnscriptedDialog);
    EXPECT_THROW(f.Click("hidden"), EUnscriptedDialog);
    EXPECT_THROW(f.Click("nothing"), EUnscriptedDialog);
    EXPECT_THROW(f.Click("on_two"), EUnscriptedDialog);  // not a button
    f.SelectPage("two");
    f.Type("on_two", "x");
    // Page two is active by now, so hiding page one doesn't disturb it; only the attempt to go
    // back is refused.
    f.Get<TFormPage>("one").SetVisible(false);
    EXPECT_THROW(f.SelectPage("one"), EUnscriptedDialog);
    f.CloseBox();
  });
  form->ShowModal();
  // Five refusals before the page change and one after it. Each is recorded as well as thrown, so
  // a script that catches the exception can't hide it.
  EXPECT_EQ(forms.Failures().size(), 6u);
}

TEST_F(FormsTest, UnscriptedFormsAndScriptsThatLeaveTheFormOpenFail) {
  EXPECT_THROW(form->ShowModal(), EUnscriptedDialog);
  forms.Expect("other", [](THeadlessForm& f) { f.CloseBox(); });
  EXPECT_THROW(form->ShowModal(), EUnscriptedDialog);
  // A script for another form is neither run nor used up by the failed show. It stays pending
  // until the form named "other" takes it.
  EXPECT_EQ(forms.PendingScripts(), 1u);
  auto other = forms.CreateForm("other");
  other->ShowModal();
  // This script returns without closing the form. ShowModal must then throw and also take the form
  // down, so that it isn't left showing.
  forms.Expect("test", [](THeadlessForm&) {});
  EXPECT_THROW(form->ShowModal(), EUnscriptedDialog);
  EXPECT_FALSE(form->Showing());
}

TEST_F(FormsTest, CentredFormsAndNestedForms) {
  forms.SetWorkArea(TRect{100, 0, 900, 600});
  form->SetClientSize(TSize{200, 100});
  form->SetPosition(TFormPosition::poScreenCenter);
  auto inner = forms.CreateForm("inner");
  TFormButton& open = form->AddButton("open", nullptr, Bounds(0, 0, 75, 25), "Open");
  TModalResult innerResult = mrNone;
  open.OnClick = [&](TFormButton&) { innerResult = inner->ShowModal(); };
  forms.Expect("test", [&](THeadlessForm& f) {
    // The work area is 800 wide from x = 100 and 600 high, so the left edge is 100 + (800 - 200) /
    // 2 = 400 and the top is (600 - 100) / 2 = 250.
    EXPECT_EQ(f.Bounds(), Bounds(400, 250, 200, 100));
    // The inner script is queued before the click, because the click shows the inner form and
    // returns only after it has closed.
    forms.Expect("inner", [](THeadlessForm& g) { g.PressEscape(); });
    f.Click("open");
    EXPECT_EQ(forms.ShowingForm(), &f);
    f.CloseBox();
  });
  form->ShowModal();
  EXPECT_EQ(innerResult, mrCancel);
  EXPECT_EQ(forms.CallsText(),
            "show test \"\" 200x100 at 400,250\nshow inner \"\" 300x200 at 0,0\nclose inner mrCancel\n"
            "close test mrCancel\n");
}

TEST_F(FormsTest, APictureOfTheForm) {
  form->SetCaption("Picture");
  form->AddLabel("label", nullptr, Bounds(8, 8, 100, 13), "Hello");
  form->AddCheckBox("box", nullptr, Bounds(8, 30, 100, 17), "Box").SetChecked(true);
  form->AddColorButton("color", nullptr, Bounds(8, 60, 80, 25)).SetColor(clRed);
  forms.Expect("test", [](THeadlessForm& f) {
    const std::string png = f.PngBytes();
    // A PNG file starts with one byte that isn't text, followed by these three letters.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    TRasterCanvas canvas(300, 200);
    f.Paint(canvas);
    // The button covers x 8 to 88 and y 60 to 85, so this point is near its middle. The next one
    // lies clear of all the controls and shows the form's background.
    EXPECT_EQ(canvas.Pixel(50, 72), ColorToRGB(clRed));  // the colour button's swatch
    EXPECT_EQ(canvas.Pixel(290, 190), ColorToRGB(clBtnFace));
    EXPECT_NE(f.Describe().find("check box \"Box\" [x]"), std::string::npos);
    f.CloseBox();
  });
  form->ShowModal();
}

}  // namespace
}  // namespace kiv
