// The forms' buttons pressed from the keyboard, form by form as tables.
//
// Every form with a field whose leave rule can refuse what was typed: the
// racer editor, the EET calculator, the race limits, the category form, the
// channel form and the parallel race's channel form. The field holds a value
// its rule refuses and keeps the keyboard; then each of the form's buttons is
// pressed by its Alt key, and by Esc where the form names a button for Esc,
// and what that press does is what a click on the button does. A button that
// takes the keyboard when clicked leaves the field first, so its click and
// its keys are held by the refusal: the rule's message once, the form still
// standing, the keyboard back in the field and the button not pressed. The
// operator then types a value the rule takes and the same press acts. The
// form's cancel button is the exception: a cancel takes nothing in, so its
// click, its Alt key and Esc close the form at once, no rule told.
//
// The serial settings form has lists the operator picks from: a speed picked
// with the arrow keys and not left is stored by every way of pressing Okay.
//
// The walk: every button of every form in the table is pressed by Enter once
// the keyboard is on it and by its Alt key, and each press presses it once,
// as a click does. The forms of the program's windows that have buttons are
// each in the walk's table or named as walked by a test of their own, so
// that a form added later is not left out unseen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/ui/form_keys_walk.h"
#include "boards/ui/frm_display_other.h"
#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "devices/channel_config.h"
#include "devices/devices.h"
#include "devices/link_choice.h"
#include "devices/parallel_channels.h"
#include "devices/scripted_setup_hooks.h"
#include "devices/serial_form.h"
#include "devices/timer_setup_fixture.h"
#include "devices/ui/frm_com_settings.h"
#include "devices/ui/frm_timer_cfg_par.h"
#include "devices/ui/frm_timer_config.h"
#include "editing/editor_race.h"
#include "editing/eet_rig.h"
#include "editing/ui/editor_form_window.h"
#include "editing/ui/frm_edit_racer.h"
#include "editing/ui/frm_eet_calc.h"
#include "fixture_paths.h"
#include "parallel/ui/frm_rr_schema.h"
#include "parallel/ui/layout_form_rig.h"
#include "platform/qt_ui_entry_field.h"
#include "racefiles/race_file.h"
#include "racefiles/race_header_store.h"
#include "reports/ui/frm_utility_menu.h"
#include "reports/utility_menu.h"
#include "setup/ui/frm_category.h"
#include "setup/ui/frm_race_parms.h"
#include "setup/ui/limits_window_rig.h"
#include "setup/ui/windowed_setup.h"
#include "shell/queries.h"
#include "shell/ui/frm_bib_query.h"
#include "support/fixture_pass.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support_qt/button_roads.h"
#include "support_qt/qt_app.h"
#include "support_qt/wait_until.h"
#include "timing/timing_race.h"
#include "timing/ui/pick_list_forms.h"

namespace vexal::test::form_keys_table_test {
namespace {

// A form standing for the operator, with the field whose rule is tried.
struct Opened {
    QWidget* form = nullptr;
    EntryField* field = nullptr;
    // The messages shown since the form opened.
    std::function<std::vector<std::string>()> told;
    // The form is still open.
    std::function<bool()> stands;
    // What the form has taken in so far, where a test compares it.
    std::function<std::string()> state = [] { return std::string(); };
};
using Step = std::function<void(Opened&)>;
// Opens the form afresh, runs the step while it stands, takes it down after.
using Opening = std::function<void(const Step&)>;

void showActive(QWidget& form) {
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    waitUntil([&] { return readyForKeys(&form); });
}

std::vector<std::string> buttonTexts(const ScriptedUi& ui) {
    std::vector<std::string> out;
    for (const auto& b : ui.ofKind("button")) out.push_back(b.text);
    return out;
}

// Racer 12 finished run 1; his status box is tried.
void racerEditor(const Step& step) {
    auto owned = std::make_unique<EditorRace>(RaceSpec{.racers = 20});
    EditorRace& race = *owned;
    {
        FixtureWrites finish;
        race.finished(12, 36000, 36091.27);
    }
    race.clock.setMsOfDay(40000 * 1000);
    bool shown = false;
    onEditorForm(
        race,
        [&](RacerEditor& e, frmEditRacer& form) {
            Opened o{&form, form.txtEdit(kStatus1Box), [&] { return race.messages(); },
                     [&] { return !e.unloaded() && form.isVisible(); }};
            o.state = [&] { return race.racer(12).Stat1; };
            step(o);
            if (!e.unloaded()) form.reject();
        },
        &shown);
    race.edit(12, {});
    EXPECT_TRUE(shown);
}

// Racer 15's EET asked for, the other racers of run 1 finished; the bib of
// reference row 4 is tried.
void eetCalculator(const Step& step) {
    EetRig t;
    {
        FixtureWrites finishes;
        t.run1Finished(15);
    }
    t.answerOpening("1", 1, "15");
    EetCalculator calc(t.util, t.backup);
    ASSERT_TRUE(calc.Load());
    frmEETCalc form(calc, t.race.rig.texts, t.race.rig.boxes);
    showActive(form);
    const std::size_t seen = t.race.messages().size();
    Opened o{&form, form.Bib(4),
             [&] {
                 auto all = t.race.messages();
                 return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
             },
             [&] { return form.isVisible(); }};
    o.state = [&] {
        std::string taken;
        for (const EetRow& r : calc.rows) taken += r.bib + "/" + r.finish + "/" + r.start + ";";
        return taken;
    };
    step(o);
    if (form.isVisible()) form.reject();
}

// The live link on, so that the codex is asked; the codex is tried. The
// program's codex check tells the operator a codex it does not know.
void raceLimits(const Step& step) {
    LimitsWindowRig rig;
    rig.checks.onlyListedCodexes = true;
    rig.race.LiveLinkOn = 1;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    Opened o{rig.dialog.get(), rig.dialog->ParmAns(7),
             [&] {
                 std::vector<std::string> told = buttonTexts(rig.ui);
                 for (const auto& codex : rig.checks.checked) told.push_back("codex " + codex + " checked");
                 return told;
             },
             [&] { return rig.dialog->isVisible(); }};
    step(o);
    if (rig.dialog->isVisible()) rig.dialog->reject();
}

// The new race's one category; the first bib is tried.
void categoryForm(const Step& step) {
    WindowedSetup w;
    ASSERT_NO_FATAL_FAILURE(w.newRaceOfOneCategory("KEYS.cfg"));
    WhenReady steps([&] { return readyForKeys(w.windows.category()); },
                    [&] {
                        QPointer<frmCategory> f = w.windows.category();
                        const std::size_t seen = w.ui.messages().size();
                        Opened o{f, f->txtEntry(0),
                                 [&, seen] {
                                     auto all = w.ui.messages();
                                     return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen),
                                                                     all.end());
                                 },
                                 [&] { return f && f->isVisible() && w.setup.catForm.isOpen(); }};
                        step(o);
                        if (f && f->isVisible()) f->reject();
                    });
    int cat = 1;
    w.setup.SetCategory(cat, "");
    EXPECT_TRUE(steps.ran());
}

// The race file the channel forms store their codes in.
struct ChannelRig : RaceHeaderStore {
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    TempDir dir;
    RaceSettings race;
    TrapFlags traps;
    ScriptedSetupHooks hooks{race, boxes};
    ChannelRig() {
        texts.LoadButtonTexts();
        race.RaceFilePath = dir.file("race.cfg");
        race.TimerModel = "NONE ";
    }
    bool saveRaceHdr() override { return SaveRaceHdr(race, Course::Blue).ok(); }
    void reloadRaceHdr() override {}
    RaceSettings saved() const {
        RaceSettings s;
        s.RaceFilePath = race.RaceFilePath;
        EXPECT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 0).ok());
        return s;
    }
};

void typeInto(EntryField* field, const QString& text) {
    ASSERT_TRUE(focusOn(field, Qt::MouseFocusReason));
    field->selectAll();
    pressKey(field, Qt::Key_Delete);
    for (QChar c : text) pressKey(field, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The channel form of a one-run race; the finish is tried, the start holding
// C0 already.
void channelForm(const Step& step) {
    ChannelRig rig;
    rig.race.RaceType = 2;
    ASSERT_TRUE(rig.saveRaceHdr());
    TimerConfigForm rules(rig.race, rig.traps, rig.boxes, rig, rig.hooks);
    rules.Load();
    QPointer<frmTimerConfig> form = new frmTimerConfig(rules, rig.boxes);
    form->resize(900, 700);
    showActive(*form);
    ASSERT_NO_FATAL_FAILURE(typeInto(form->Channel(0), QStringLiteral("c0")));
    Opened o{form, form->Channel(6), [&] { return buttonTexts(rig.ui); }, [&] { return form && form->isVisible(); }};
    step(o);
    delete form.data();
}

// The parallel race's channel form, both courses with a start and a finish
// of their own; the Red finish is tried, the Blue finish holding C3.
void parallelChannelForm(const Step& step) {
    ChannelRig rig;
    rig.race.RaceType = 3;
    rig.race.ParRound = 1;
    rig.race.ChannelCodes[kChanStart] = "C1 ";
    rig.race.ChannelCodes[kChanStart2] = "C2 ";
    rig.race.ChannelCodes[kChanFinish] = "C3 ";
    rig.race.ChannelCodes[kChanFinish2] = "C4 ";
    ASSERT_TRUE(rig.saveRaceHdr());
    ParallelChannelsForm rules(rig.race, rig.boxes, rig, rig.hooks);
    rules.Load();
    frmTimerCfgPar form(rules, rig.boxes);
    showActive(form);
    Opened o{&form, form.Channel(4), [&] { return buttonTexts(rig.ui); }, [&] { return form.isVisible(); }};
    step(o);
    if (form.isVisible()) static_cast<QDialog&>(form).reject();
}

// The category form as the parallel race's bib entry or the view of every
// category's bibs opens it.
Opening categoryFormOf(const std::string& which) {
    return [which](const Step& step) {
        WindowedSetup w;
        ASSERT_NO_FATAL_FAILURE(w.parallelOfTwoRaces("KEYS.cfg"));
        WhenReady steps([&] { return readyForKeys(w.windows.category()); },
                        [&] {
                            QPointer<frmCategory> f = w.windows.category();
                            Opened o{f, f->txtEntry(0), [&] { return w.ui.messages(); },
                                     [&] { return f && f->isVisible() && w.setup.catForm.isOpen(); }};
                            step(o);
                            if (f && f->isVisible()) f->reject();
                        });
        if (which == "parallel bibs")
            w.setup.ShowCategoryEntry("1", true, "1");
        else
            w.setup.ViewCategoryBibs();
        EXPECT_TRUE(steps.ran());
    };
}

// The serial settings of the display board, the PC listing COM3.
struct SerialSettingsRig {
    ChannelRig rig;
    ScriptedPorts ports;
    ScriptedNetwork network;
    LinkChoice links{rig.boxes, ports, network, rig};
    ComSettingsForm rules{rig.race, links, rig.texts};
    SerialSettingsRig() {
        ports.ports = {"COM3"};
        rules.ComSettingsDevice = "Display";
    }
};

// The serial settings form, its port list having the keyboard.
void serialSettings(const Step& step) {
    SerialSettingsRig s;
    ASSERT_TRUE(s.rules.Load());
    frmComSettings form(s.rules, s.rig.texts);
    showActive(form);
    ASSERT_TRUE(focusOn(form.list(ComSettingsForm::Port)));
    Opened o{&form, nullptr, [&] { return buttonTexts(s.rig.ui); }, [&] { return form.isVisible(); }};
    o.state = [&] {
        std::string taken = s.rules.ComSettingsOk ? "stored:" : "not stored:";
        for (const std::string& v : s.rules.Cur) taken += v + ",";
        return taken + s.rig.race.DspBoard.Settings;
    };
    step(o);
    if (form.isVisible()) static_cast<QDialog&>(form).reject();
}

// The bib question of the timing screen.
void bibQuery(const Step& step) {
    ChannelRig rig;
    frmBibQuery form(rig.boxes, bibQueryTexts(rig.texts, "INSERT IN GATE", 0));
    showActive(form);
    Opened o{&form, nullptr, [&] { return buttonTexts(rig.ui); }, [&] { return form.isVisible(); }};
    step(o);
    if (form.isVisible()) form.close();
}

// The template form of the display board, a board of its own the program
// does not list.
void otherBoard(const Step& step) {
    ChannelRig rig;
    BoardCfg board;
    board.Settings = "COM3: 9600,N,8,1";
    board.Codes[1] = "13";
    board.Width = 23;
    board.Template = "BBB         M:SS.DD RRa";
    frmDisplayOther form(board, 1, rig.boxes, board.Settings);
    showActive(form);
    Opened o{&form, nullptr, [&] { return buttonTexts(rig.ui); }, [&] { return form.isVisible(); }};
    o.state = [&] {
        std::string taken = std::to_string(board.Width) + ":" + board.Template + ":";
        for (const std::string& c : board.Codes) taken += c + ",";
        return taken;
    };
    step(o);
    if (form.isVisible()) form.close();
}

// The round-robin layout of a parallel race of four races.
void roundRobinLayout(const Step& step) {
    LayoutFormRig f(4);
    frmRRSchema form(f.layout);
    showActive(form);
    Opened o{&form, nullptr, [&] { return buttonTexts(f.ui); }, [&] { return form.isVisible(); }};
    o.state = [&] {
        std::string taken = (f.layout.CancelPending ? "cancelled:" : "open:") + f.layout.txtRRPos + ":";
        for (const LayoutRow& r : f.layout.rows)
            for (const std::string& cell : r) taken += cell + ",";
        return taken;
    };
    step(o);
    if (form.isVisible()) form.close();
}

// The timing screen's pick lists of a started race of ten racers: the
// start list or the categories.
template <class PickForm>
void pickList(const Step& step) {
    TimingRace race({.racers = 10});
    race.start();
    QtPickListView view(nullptr);
    PickLists lists(race.rig.core.forPickLists(), view);
    PickForm form(lists, nullptr);
    showActive(form);
    Opened o{&form, nullptr, [] { return std::vector<std::string>{}; }, [&] { return form.isVisible(); }};
    step(o);
    if (form.isVisible()) form.close();
}

// The utility menu, its options asking nothing of the race.
struct NoUtilities final : UtilityMenuHooks {
    int analyzeCompetitors() override { return 0; }
    void eetForm() override {}
    void resultsOutput() override {}
    void finishOrderReport() override {}
    void refreshMenuState() override {}
    void focusMainWindow() override {}
};

void utilityMenu(const Step& step) {
    ChannelRig rig;
    NoUtilities utilities;
    UtilityMenu menu{rig.boxes, utilities};
    frmUtilityMenu form(menu, rig.texts);
    showActive(form);
    Opened o{&form, nullptr, [&] { return buttonTexts(rig.ui); }, [&] { return form.isVisible(); }};
    step(o);
    if (form.isVisible()) form.close();
}

// What one press of a button did.
struct Outcome {
    std::vector<std::string> told;
    bool stands = false;
    bool fieldHasKeys = false;
    int presses = 0;
    bool operator==(const Outcome&) const = default;
};

std::string describe(const Outcome& o) {
    std::string s = std::string(o.stands ? "stands" : "closed") + (o.fieldHasKeys ? ", keys in the field" : "") +
                    ", pressed " + std::to_string(o.presses) + ", told:";
    for (const auto& t : o.told) s += " [" + t + "]";
    return s;
}

enum class Press { Click, AltKey, Esc };

const char* pressName(Press p) {
    switch (p) {
        case Press::Click:
            return "a click";
        case Press::AltKey:
            return "its Alt key";
        case Press::Esc:
            return "Esc";
    }
    return "";
}

// Presses the button as the operator does, the keyboard in the field.
void press(Opened& o, QPushButton* button, Press how) {
    QWidget* at = QApplication::focusWidget();
    if (!at || at->window() != o.form->window()) at = o.form;
    switch (how) {
        case Press::Click:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Press::AltKey: {
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            ASSERT_FALSE(key.isEmpty()) << button->text().toStdString();
            QTest::keyClick(at, key[0].key(), Qt::AltModifier);
            break;
        }
        case Press::Esc:
            QTest::keyClick(at, Qt::Key_Escape);
            break;
    }
}

// The form's buttons an operator can press, by caption, as it opens.
std::vector<QString> buttonsOf(const Opening& open) {
    std::vector<QString> captions;
    open([&](Opened& o) { captions = offeredButtons(o.form); });
    return captions;
}

TEST(LeaveRuleKeys, EachButtonsKeysDoWhatItsClickDoesOnARefusedField) {
    testQtApp("test_app_ui");
    const struct {
        const char* form;
        Opening open;
        const char* refused;  // typed into the field: its rule refuses it
        const char* message;  // the rule's message
        const char* mended;   // typed instead: the rule takes it
        const char* escape;   // the button Esc presses ("" none)
        int buttons;          // how many it offers
    } forms[] = {
        {"racer editor", racerEditor, "XYZ", "ONLY DNS, DNF, DSQ or '   ' are Valid", "DSQ", "&Cancel", 2},
        {"EET calculator", eetCalculator, "999", "Bib Not in Category 1", "", "&Cancel", 2},
        {"race limits", raceLimits, "XX", "codex XX checked", "NONE", "&Cancel", 2},
        {"category", categoryForm, "", "Entry can not be Blank", "30", "", 3},
        {"channel form", channelForm, "c0", "Duplicate Channel Names Not Allowed -- Please Change", "c6", "&Cancel", 4},
        {"parallel channel form", parallelChannelForm, "c3", "Duplicate Channel Names Not Allowed -- Please Change",
         "c5", "&Cancel", 2},
    };
    for (const auto& f : forms) {
        const std::vector<QString> captions = buttonsOf(f.open);
        EXPECT_EQ(static_cast<int>(captions.size()), f.buttons) << f.form;
        for (const QString& caption : captions) {
            // A caption without an underlined letter has no Alt key.
            std::vector<Press> ways{Press::Click};
            if (!QKeySequence::mnemonic(caption).isEmpty()) ways.push_back(Press::AltKey);
            if (caption == QString::fromUtf8(f.escape)) ways.push_back(Press::Esc);
            Outcome ofClick;
            bool takesKeys = false;
            for (const Press how : ways) {
                SCOPED_TRACE(std::string(f.form) + ", " + caption.toStdString() + " by " + pressName(how));
                Outcome got;
                int mendedPresses = -1;
                f.open([&](Opened& o) {
                    QPushButton* b = buttonCaptioned(o.form, caption);
                    ASSERT_NE(b, nullptr);
                    takesKeys = b->focusPolicy() != Qt::NoFocus;
                    QSignalSpy presses(b, &QPushButton::clicked);
                    ASSERT_NO_FATAL_FAILURE(typeInto(o.field, QString::fromUtf8(f.refused)));
                    const std::size_t seen = o.told().size();
                    auto toldNow = [&] {
                        auto all = o.told();
                        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
                    };
                    ASSERT_NO_FATAL_FAILURE(press(o, b, how));
                    waitUntil([&] { return !o.stands() || (!toldNow().empty() && o.field->hasFocus()); });
                    got = {toldNow(), o.stands(), o.stands() && o.field->hasFocus(), static_cast<int>(presses.count())};
                    if (!got.stands || got.presses > 0) return;
                    // Held: the operator mends the field, and the same press acts.
                    ASSERT_NO_FATAL_FAILURE(typeInto(o.field, QString::fromUtf8(f.mended)));
                    const int before = static_cast<int>(presses.count());
                    ASSERT_NO_FATAL_FAILURE(press(o, b, how));
                    waitUntil([&] { return presses.count() > before || !o.stands(); });
                    mendedPresses = static_cast<int>(presses.count()) - before;
                });
                if (how == Press::Click) {
                    ofClick = got;
                    if (caption == QString::fromUtf8(f.escape)) {
                        EXPECT_EQ(got, (Outcome{{}, false, false, 1})) << describe(got);
                    } else if (takesKeys) {
                        EXPECT_EQ(got, (Outcome{{f.message}, true, true, 0})) << describe(got);
                    }
                } else {
                    EXPECT_EQ(got, ofClick) << describe(got) << "\nthe click: " << describe(ofClick);
                }
                if (got.stands && got.presses == 0) {
                    EXPECT_EQ(mendedPresses, 1);
                }
            }
        }
    }
}

// On the channel form no button takes the keyboard: a trap button clicked
// while the finish repeats the start's code says so and shows its trap row,
// the keyboard staying in the finish. That refusal is told and done with:
// the operator mends the code and his next click, on Okay, stores it.
TEST(LeaveRuleKeys, ARefusalToldByAButtonThatTakesNoKeyboardHoldsNoLaterClick) {
    testQtApp("test_app_ui");
    channelForm([](Opened& o) {
        auto* form = static_cast<frmTimerConfig*>(o.form);
        ASSERT_NO_FATAL_FAILURE(typeInto(o.field, QStringLiteral("c0")));
        QTest::mouseClick(form->cmdTrap(0), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return o.told().size() == 1 && o.field->hasFocus(); }));
        EXPECT_EQ(o.told(), std::vector<std::string>{"Duplicate Channel Names Not Allowed -- Please Change"});
        ASSERT_NO_FATAL_FAILURE(typeInto(o.field, QStringLiteral("c6")));
        QSignalSpy okays(form->cmdOkay(), &QPushButton::clicked);
        QTest::mouseClick(form->cmdOkay(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return okays.count() > 0 && !o.stands(); }));
        EXPECT_EQ(okays.count(), 1);
        EXPECT_EQ(o.told().size(), 1u);
    });
}

// A speed picked with the arrow keys in its list and not left: Okay, by a
// click, its Alt key, Enter in the list (Okay is the form's default button)
// and Enter once Tab has brought the keyboard to it, stores that speed.
TEST(LeaveRuleKeys, EveryPressOfOkayTakesTheSpeedStillBeingPicked) {
    testQtApp("test_app_ui");
    enum class Way { Click, AltKey, DefaultEnter, EnterOnIt };
    const struct {
        const char* what;
        Way way;
    } ways[] = {{"a click", Way::Click},
                {"Alt+O", Way::AltKey},
                {"Enter in the list", Way::DefaultEnter},
                {"Enter on Okay", Way::EnterOnIt}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        SerialSettingsRig s;
        s.rig.race.DspBoard.Baud = "2400";
        ASSERT_TRUE(s.rules.Load());
        frmComSettings form(s.rules, s.rig.texts);
        showActive(form);
        QComboBox* speed = form.list(ComSettingsForm::Speed);
        ASSERT_TRUE(focusOn(speed, Qt::MouseFocusReason));
        const int was = speed->currentIndex();
        ASSERT_EQ(speed->itemText(was).trimmed(), QStringLiteral("2400"));
        QTest::keyClick(speed, Qt::Key_Down);
        ASSERT_EQ(speed->currentIndex(), was + 1);
        const std::string picked = speed->itemText(was + 1).trimmed().toStdString();
        QSignalSpy presses(form.cmdOkay(), &QPushButton::clicked);
        switch (w.way) {
            case Way::Click:
                QTest::mouseClick(form.cmdOkay(), Qt::LeftButton);
                break;
            case Way::AltKey:
                QTest::keyClick(speed, Qt::Key_O, Qt::AltModifier);
                break;
            case Way::DefaultEnter:
                QTest::keyClick(speed, Qt::Key_Return);
                break;
            case Way::EnterOnIt:
                // Tab leaves the list, as the operator goes to the button.
                ASSERT_TRUE(focusOn(form.cmdOkay(), Qt::TabFocusReason));
                QTest::keyClick(form.cmdOkay(), Qt::Key_Return);
                break;
        }
        EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }));
        EXPECT_EQ(presses.count(), 1);
        EXPECT_TRUE(s.rules.ComSettingsOk);
        EXPECT_EQ(s.rig.race.DspBoard.Baud, picked);
    }
}

// The roads to a button (ButtonRoad), and Esc for the form's cancel button.
using Road = std::optional<ButtonRoad>;
constexpr Road kEsc = std::nullopt;

const char* roadName(const Road& r) {
    return r ? buttonRoadName(*r) : "Esc";
}

// What one road to a button did, and what the form took in by it.
struct RoadOutcome {
    Outcome outcome;
    std::string state;
    bool operator==(const RoadOutcome&) const = default;
};

std::string describe(const RoadOutcome& o) {
    return describe(o.outcome) + ", taken in: " + o.state;
}

// The operator's typing into a field, a list's typed entry among them: the
// field clicked into, emptied, then key by key.
void typeIntoField(QWidget* field, const QString& text) {
    ASSERT_TRUE(focusOn(field, Qt::MouseFocusReason));
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        combo->lineEdit()->selectAll();
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
    }
    pressKey(field, Qt::Key_Delete);
    for (QChar c : text) pressKey(field, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Every button of each form, the field holding a value its rules take and
// then one they refuse, pressed by every road: each road ends as the click
// does (the messages told, the form standing or gone, the keyboard back in
// the field where the press was held, the button pressed or not, what the
// form took in). A refusal of the field's own leave rule holds the Tab
// itself: the keyboard never reaches the button, which is what the click
// ends in too, but for the cancel button, whose click takes nothing in and
// closes the form.
TEST(LeaveRuleKeys, EveryRoadToAButtonEndsAsItsClickWithAValueTakenOrRefused) {
    testQtApp("test_app_ui");
    const struct {
        const char* form;
        Opening open;
        std::function<QWidget*(Opened&)> field;
        const char* taken;    // typed into the field: its rules take it
        const char* refused;  // typed instead: refused
        bool refusedOnLeave;  // the field's leave rule refuses it (else a button's)
        const char* message;  // what the leave rule tells
        const char* escape;   // the cancel button ("" none)
    } forms[] = {
        {"racer editor", racerEditor, [](Opened& o) -> QWidget* { return o.field; }, "DSQ", "XYZ", true,
         "ONLY DNS, DNF, DSQ or '   ' are Valid", "&Cancel"},
        {"EET calculator", eetCalculator, [](Opened& o) -> QWidget* { return o.field; }, "3", "999", true,
         "Bib Not in Category 1", "&Cancel"},
        {"race limits", raceLimits, [](Opened& o) -> QWidget* { return o.field; }, "NONE", "XX", true,
         "codex XX checked", "&Cancel"},
        {"serial settings", serialSettings,
         [](Opened& o) -> QWidget* { return static_cast<frmComSettings*>(o.form)->list(ComSettingsForm::Port); },
         "COM3", "COM99", false, "", ""},
        {"other board", otherBoard,
         [](Opened& o) -> QWidget* { return static_cast<frmDisplayOther*>(o.form)->AscChr(1); }, "13", "999", false, "",
         ""},
        {"round-robin layout", roundRobinLayout,
         [](Opened& o) -> QWidget* { return static_cast<frmRRSchema*>(o.form)->txtFinPos(); }, "1", "0", false, "", ""},
    };
    for (const auto& f : forms) {
        std::vector<QString> captions;
        std::set<QString> keyless;  // captions of buttons without an Alt key
        f.open([&](Opened& o) {
            // The other board's Okay stands on its second page.
            if (auto* board = qobject_cast<frmDisplayOther*>(o.form)) board->cmdNext()->click();
            for (const QPushButton* b : offeredPushButtons(o.form)) {
                captions.push_back(b->text());
                if (buttonKey(b).isEmpty()) keyless.insert(b->text());
            }
        });
        for (const QString& caption : captions) {
            for (const bool refused : {false, true}) {
                const std::string typed = refused ? f.refused : f.taken;
                RoadOutcome ofClick;
                const bool cancels = caption == QString::fromUtf8(f.escape);
                std::vector<Road> roads{ButtonRoad::Click, ButtonRoad::TabEnter, ButtonRoad::TabSpace};
                if (!keyless.count(caption)) roads.push_back(ButtonRoad::AltKey);
                if (cancels) roads.push_back(kEsc);
                for (const Road& road : roads) {
                    SCOPED_TRACE(std::string(f.form) + ", \"" + typed + "\", " + caption.toStdString() + " by " +
                                 roadName(road));
                    RoadOutcome got;
                    f.open([&](Opened& o) {
                        if (auto* board = qobject_cast<frmDisplayOther*>(o.form)) {
                            if (!buttonCaptioned(o.form, caption)) board->cmdNext()->click();
                        }
                        QPushButton* b = buttonCaptioned(o.form, caption);
                        ASSERT_NE(b, nullptr);
                        QWidget* field = f.field(o);
                        QSignalSpy presses(b, &QPushButton::clicked);
                        ASSERT_NO_FATAL_FAILURE(typeIntoField(field, QString::fromStdString(typed)));
                        // A window the press opens over the form (Browse's file
                        // dialog) is closed at once.
                        QWidget* own = o.form->window();
                        WhenReady shut(
                            [own] {
                                QWidget* m = QApplication::activeModalWidget();
                                return m != nullptr && m != own;
                            },
                            [] { closeWindow(QApplication::activeModalWidget()); });
                        const std::size_t seen = o.told().size();
                        auto toldNow = [&] {
                            auto all = o.told();
                            return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
                        };
                        auto fieldHasKeys = [&] {
                            QWidget* at = QApplication::focusWidget();
                            return at && (at == field || field->isAncestorOf(at));
                        };
                        if (road)
                            // Tab held in the field by its rule: no key reaches the button.
                            pressBy(*road, b, [&] { return !toldNow().empty() || !o.stands(); });
                        else
                            QTest::keyClick(whereKeysGo(o.form), Qt::Key_Escape);
                        waitUntil([&] {
                            return !o.stands() || presses.count() > 0 || (!toldNow().empty() && fieldHasKeys());
                        });
                        const int pressed = static_cast<int>(presses.count());
                        got = {{toldNow(), o.stands(), pressed == 0 && o.stands() && fieldHasKeys(), pressed},
                               o.state()};
                    });
                    if (road == ButtonRoad::Click) {
                        ofClick = got;
                        continue;
                    }
                    const bool tabbed = road == ButtonRoad::TabEnter || road == ButtonRoad::TabSpace;
                    if (tabbed && refused && f.refusedOnLeave) {
                        // The Tab leaves the field itself: its rule tells why,
                        // once. Where the keyboard then stands (back in the
                        // field, or on the button) is the form's rule for a
                        // refused field; a key on the button presses it as its
                        // click would there, and what the form took in is what
                        // the click left it, but for a cancel, whose click
                        // leaves no field.
                        EXPECT_EQ(got.outcome.told, std::vector<std::string>{f.message}) << describe(got);
                        if (!cancels) {
                            EXPECT_EQ(got.state, ofClick.state);
                        }
                        continue;
                    }
                    if (tabbed && cancels) {
                        // Tab took the field into the form's rows before the
                        // cancel dropped them with the form.
                        EXPECT_EQ(got.outcome, ofClick.outcome)
                            << describe(got) << "\nthe click: " << describe(ofClick);
                        continue;
                    }
                    EXPECT_EQ(got, ofClick) << describe(got) << "\nthe click: " << describe(ofClick);
                }
            }
        }
    }
}

// Esc in the category form's bib box closes the form at once, as the
// operator's cancel: the box is not left through its rule, so a box left
// blank is not told, and a bib typed is not taken in.
TEST(LeaveRuleKeys, EscLeavesTheCategoryFormAtOnceWhateverItsBoxHolds) {
    testQtApp("test_app_ui");
    const std::vector<std::pair<const char*, Opening>> openings = {
        {"a new race's category", categoryForm},
        {"a parallel race's bibs", categoryFormOf("parallel bibs")},
    };
    for (const auto& [how, open] : openings) {
        for (const char* typed : {"", "30"}) {
            SCOPED_TRACE(std::string(how) + ", \"" + typed + "\"");
            bool closed = false;
            std::vector<std::string> told;
            open([&](Opened& o) {
                ASSERT_NO_FATAL_FAILURE(typeInto(o.field, QString::fromUtf8(typed)));
                const std::size_t seen = o.told().size();
                QTest::keyClick(o.field, Qt::Key_Escape);
                closed = waitUntil([&] { return !o.stands(); });
                const auto all = o.told();
                told.assign(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
            });
            EXPECT_TRUE(closed);
            EXPECT_EQ(told, std::vector<std::string>{});
        }
    }
}

// The walk's forms, by class, with their openings.
struct Walked {
    const char* form;  // its class
    const char* how;   // how it was opened
    Opening open;
    int buttons;      // how many it offers at its opening (the category list none)
    int keyless = 0;  // of them, how many take no keyboard (the Alt key and the mouse press them)
};

std::vector<Walked> walkedForms() {
    return {
        {"frmEditRacer", "racer 12's edit", racerEditor, 2},
        {"frmEETCalc", "racer 15's EET", eetCalculator, 2},
        {"frmChgLimits", "the race limits", raceLimits, 2},
        {"frmCategory", "a new race's one category", categoryForm, 3},
        {"frmCategory", "Enter Bib Numbers of a parallel race", categoryFormOf("parallel bibs"), 2},
        {"frmCategory", "View Category Bib Numbers", categoryFormOf("view"), 1},
        {"frmTimerConfig", "the channel form", channelForm, 4, 4},
        {"frmTimerCfgPar", "the parallel race's channel form", parallelChannelForm, 2, 2},
        {"frmComSettings", "the display board's serial settings", serialSettings, 3},
        {"frmBibQuery", "the timing screen's bib question", bibQuery, 1},
        {"frmDisplayOther", "the unlisted display board's template", otherBoard, 2},
        {"frmRRSchema", "the round-robin layout of four races", roundRobinLayout, 6},
        {"frmBibs", "the start list to pick from", pickList<frmBibs>, 1},
        {"frmUtilityMenu", "the utility menu", utilityMenu, 2},
        {"frmCats", "the categories to pick from", pickList<frmCats>, 0},
    };
}

// The forms with buttons walked by a test of their own, each with the test.
const std::map<std::string, std::string> walkedElsewhere = {
    {"frmRaceParms", "FormKeysProgram, over an open race in the program's main window"},
    {"frmRacerLoad", "FormKeysRaceForms, opened by F4 Load Racers"},
    {"frmVexalOutput", "FormKeysRaceForms, opened from the utility menu"},
    {"frmViewPrint", "FormKeysRaceForms, opened by the menu bar's View Log File"},
    {"frmRaces", "FormKeysRaceForms, opened by F1 Choose Race"},
    {"frmMainMenu", "FormKeysRaceForms, its time-of-day button under the main window's menu bar"},
    {"frmPickList", "FormKeysRaceForms, opened by F6 on the timing screen over a stacked finish pulse"},
    {"frmLDRMenu", "FormKeysRaceForms, a new Mens ladder race processed, and its first heat opened"},
    {"frmHeats", "FormKeysRaceForms, a heat of the ladder screen held down with the right button"},
    {"frmDevices", "FormKeysDevices, the device choice from the step bar"},
    {"frmTimers", "FormKeysDevices, the timer choice from the device choice"},
    {"frmDisplays", "FormKeysDevices, both boards' menus from the device choice"},
    {"frmTimerTst", "FormKeysDevices, the pulse test from the main menu"},
    {"frmDisplayTest", "FormKeysDevices, the first board's test from the main menu"},
    {"frmTimerOther", "FormKeysDevices, the unlisted timer's layout from the main menu"},
    {"frmSyncTimer", "FormKeysDevices, the clock synchronisation from the step bar"},
};

// Every button a form offers at its opening is pressed by Enter once the
// keyboard is on it (Tab brings it there) and by its Alt key from where the
// keyboard stood at the opening: each press presses it once, as its click
// does. A button that takes no keyboard is pressed by its Alt key and the
// mouse only.
TEST(FormKeysWalk, EnterOnAButtonAndItsAltKeyPressItOnceOnEveryForm) {
    testQtApp("test_app_ui");
    for (const Walked& f : walkedForms()) {
        const Opening& open = f.open;
        walkButtonKeys(
            f.how, [&open](const FormStep& step) { open([&](Opened& o) { step(o.form); }); }, f.buttons, f.keyless);
    }
}

// The program's forms (the classes of its windows' source) that offer
// buttons: each is walked here or by a test named for it. A form added later
// and walked by neither is named here.
TEST(FormKeysWalk, EveryFormWithButtonsIsAccountedFor) {
    const QString src = QDir::cleanPath(QStringLiteral(VEXAL_FIXTURE_DIR) + QStringLiteral("/../../src"));
    ASSERT_TRUE(QDir(src).exists()) << src.toStdString();
    std::set<std::string> known;
    for (const Walked& f : walkedForms()) known.insert(f.form);
    for (const auto& [form, test] : walkedElsewhere) known.insert(form);
    const QRegularExpression formClass(QStringLiteral(R"(^class (frm\w+)\b[^;]*:)"),
                                       QRegularExpression::MultilineOption);
    std::vector<std::string> unaccounted, found;
    QDirIterator it(src, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString header = it.next();
        if (!header.contains(QStringLiteral("/ui/"))) continue;
        QFile h(header), cpp(header.chopped(2) + QStringLiteral(".cpp"));
        if (!h.open(QIODevice::ReadOnly) || !cpp.open(QIODevice::ReadOnly)) continue;
        if (!cpp.readAll().contains("QPushButton")) continue;
        auto m = formClass.globalMatch(QString::fromUtf8(h.readAll()));
        while (m.hasNext()) {
            const std::string form = m.next().captured(1).toStdString();
            found.push_back(form);
            if (!known.count(form)) unaccounted.push_back(form);
        }
    }
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(unaccounted, std::vector<std::string>{});
}


// What a field's refusals told the operator through the program's port: the
// beeps, and the texts of the plain boxes shown.
struct Heard {
    std::size_t beeps = 0;
    std::vector<std::string> plain;
    QString left;  // what the field holds when it is left
    bool operator==(const Heard&) const = default;
};

// Types into the field as the operator does, from an empty field, and leaves
// it with Enter; what reached the port meanwhile.
Heard typeAndLeave(const ScriptedUi& ui, EntryField* field, const QString& text) {
    const std::size_t beeps = ui.ofKind("beep").size(), plain = ui.ofKind("plain").size();
    field->setText(QString());
    for (QChar c : text) pressKey(field, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    Heard heard;
    heard.left = field->text();
    pressKey(field, Qt::Key_Return);
    heard.beeps = ui.ofKind("beep").size() - beeps;
    const std::vector<ShownBox> shown = ui.ofKind("plain");
    for (std::size_t k = plain; k < shown.size(); ++k) heard.plain.push_back(shown[k].text);
    return heard;
}

std::ostream& operator<<(std::ostream& out, const Heard& h) {
    out << h.beeps << " beeps, left \"" << h.left.toStdString() << "\"";
    for (const auto& t : h.plain) out << ", told \"" << t << "\"";
    return out;
}

// Every form's field tells its refusals one way: each refused key beeps
// twice through the program's port, and a value beyond the field's picture
// shows the format message in the port's plain box. A whole number refuses
// a letter, an unsigned decimal a fourth integer digit, a time 60 seconds; a
// code field of three characters drops a fourth without a word.
TEST(FieldRefusals, EveryFormsFieldTellsTheOperatorThroughTheProgramsBoxes) {
    testQtApp("test_app_ui");
    using Typing = std::function<Heard(const QString&)>;
    const Typing raceParms = [](const QString& typed) {
        WindowedSetup w;
        w.slalomOfTwoCategories("SL.cfg");
        w.setup.EditRaceParameters();
        frmRaceParms* form = w.windows.raceParms();
        if (!form || !form->ParmAns(4)) {
            ADD_FAILURE() << "no race parameters' time row";
            return Heard{};
        }
        return typeAndLeave(w.ui, form->ParmAns(4), typed);
    };
    const Typing category = [](const QString& typed) {
        WindowedSetup w;
        w.newRaceOfOneCategory("KEYS.cfg");
        Heard heard;
        WhenReady steps([&] { return readyForKeys(w.windows.category()); },
                        [&] {
                            QPointer<frmCategory> f = w.windows.category();
                            heard = typeAndLeave(w.ui, f->txtEntry(0), typed);
                            if (f && f->isVisible()) f->reject();
                        });
        int cat = 1;
        w.setup.SetCategory(cat, "");
        EXPECT_TRUE(steps.ran());
        return heard;
    };
    const Typing trapLength = [](const QString& typed) {
        ChannelRig rig;
        rig.race.RaceType = 2;
        EXPECT_TRUE(rig.saveRaceHdr());
        TimerConfigForm rules(rig.race, rig.traps, rig.boxes, rig, rig.hooks);
        rules.Load();
        frmTimerConfig form(rules, rig.boxes);
        return typeAndLeave(rig.ui, form.TrapLen(0), typed);
    };
    const Typing parallelChannel = [](const QString& typed) {
        ChannelRig rig;
        rig.race.RaceType = 3;
        rig.race.ParRound = 1;
        EXPECT_TRUE(rig.saveRaceHdr());
        ParallelChannelsForm rules(rig.race, rig.boxes, rig, rig.hooks);
        rules.Load();
        frmTimerCfgPar form(rules, rig.boxes);
        return typeAndLeave(rig.ui, form.Channel(4), typed);
    };
    const Typing bib = [](const QString& typed) {
        ChannelRig rig;
        frmBibQuery form(rig.boxes, bibQueryTexts(rig.texts, "INSERT IN GATE", 0));
        return typeAndLeave(rig.ui, form.txtQuery, typed);
    };
    const struct {
        const char* form;
        const Typing& type;
        const char* typed;
        Heard heard;
    } cases[] = {
        {"race parameters, a time", raceParms, "1:60", {0, {"Entry Error- Field Format is M:SS.##"}, "1:6"}},
        {"race parameters, a time taken", raceParms, "1:59", {0, {}, "1:59"}},
        {"category, a bib", category, "1a2", {2, {}, "12"}},
        {"channels, a trap's length", trapLength, "1234", {2, {}, "123"}},
        {"channels, a trap's length taken", trapLength, "123.45", {0, {}, "123.45"}},
        {"parallel channels, a code", parallelChannel, "c4xy", {0, {}, "C4X"}},
        {"bib query", bib, "a12", {2, {}, "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.type(QString::fromLatin1(c.typed)), c.heard);
    }
}

}  // namespace
}  // namespace vexal::test::form_keys_table_test
