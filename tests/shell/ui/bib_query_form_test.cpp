// The bib query box as the operator answers it: typing and Enter, Esc, the
// "X" button and a double-click on the footer; what it shows for a bib and
// for a category question.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "platform/qt_ui_entry_field.h"
#include "shell/races_fixture.h"
#include "shell/ui/frm_bib_query.h"
#include "shell/ui/shell_ui_helpers.h"

namespace vexal::test {
namespace {

void type(QWidget* w, const std::string& keys) {
    for (char c : keys)
        pressKey(w, c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : Qt::Key_0 + (c - '0'), Qt::NoModifier,
                 QString(QChar(c)));
}

void doubleClick(QWidget* w) {
    const QPointF at(2, 2);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
}

// Runs the box modally and acts on it once it is up.
std::optional<std::string> answerWith(Boxes& boxes, const BibQueryTexts& t,
                                      const std::function<void(frmBibQuery&)>& act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<frmBibQuery*>(w); box && box->isVisible()) act(*box);
    });
    return frmBibQuery::ask(boxes, t, nullptr);
}

TEST(BibQueryForm, TheOperatorAnswersByTypingEscXOrTheFootersZero) {
    shellQtApp();
    RacesFixture f;
    const BibQueryTexts gate = bibQueryTexts(f.texts, "INSERT IN GATE", 0);
    struct Case {
        const char* what;
        std::function<void(frmBibQuery&)> act;
        std::optional<std::string> answer;
    } cases[] = {
        {"typed",
         [](frmBibQuery& b) {
             type(b.txtQuery, "12");
             pressKey(b.txtQuery, Qt::Key_Return);
         },
         "12"},
        {"letters refused",
         [](frmBibQuery& b) {
             type(b.txtQuery, "1a2");
             pressKey(b.txtQuery, Qt::Key_Return);
         },
         "12"},
        {"empty Enter", [](frmBibQuery& b) { pressKey(b.txtQuery, Qt::Key_Return); }, std::nullopt},
        {"Esc", [](frmBibQuery& b) { pressKey(b.txtQuery, Qt::Key_Escape); }, std::nullopt},
        {"X", [](frmBibQuery& b) { b.cmdExit->click(); }, std::nullopt},
        {"footer", [](frmBibQuery& b) { doubleClick(b.lblFooter); }, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(answerWith(f.boxes, gate, c.act), c.answer) << c.what;
}

// The bib field keeps the key rules of every entry field: a refused key
// beeps twice through the program's port, a fifth digit is dropped, Insert
// overtypes (the field's own state: the program's is left as it was), Esc
// answers the field's own Esc.
TEST(BibQueryForm, TheFieldBeepsAtWhatItRefuses) {
    shellQtApp();
    RacesFixture f;
    const BibQueryTexts gate = bibQueryTexts(f.texts, "INSERT IN GATE", 0);
    bool escSeen = false;
    f.boxes.OvertypeMode = 1;
    std::optional<std::string> answer = answerWith(f.boxes, gate, [&](frmBibQuery& b) {
        QObject::connect(b.txtQuery, &EntryField::escPressed, [&] { escSeen = true; });
        EXPECT_EQ(b.txtQuery->overtypeMode(), 0) << "a bib is typed in insert mode";
        type(b.txtQuery, "a12345");
        EXPECT_EQ(b.txtQuery->text().toStdString(), "1234");
        EXPECT_EQ(f.ui.ofKind("beep").size(), 2u) << "the letter beeps twice; the fifth digit goes silently";
        // Insert, Home, 9: the first digit is overtyped.
        pressKey(b.txtQuery, Qt::Key_Insert);
        pressKey(b.txtQuery, Qt::Key_Home);
        type(b.txtQuery, "9");
        EXPECT_EQ(b.txtQuery->text().toStdString(), "9234");
        pressKey(b.txtQuery, Qt::Key_Escape);
    });
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_TRUE(escSeen);
    EXPECT_EQ(f.boxes.OvertypeMode, 1);
}

TEST(BibQueryForm, ShowsTheQuestionsTextsWithTheFooterForABibAndNoFooterOrTitleForACategory) {
    shellQtApp();
    RacesFixture f;
    frmBibQuery gate(f.boxes, bibQueryTexts(f.texts, "INSERT IN GATE", 1));
    EXPECT_EQ(gate.Frame1->title().toStdString(), " BIB QUERY ");
    EXPECT_EQ(gate.lblQuery->text().toStdString(), "Enter Bib #");
    EXPECT_EQ(gate.lblFooter->text().toStdString(), "0 = Load Race");
    EXPECT_FALSE(gate.lblFooter->isHidden());
    EXPECT_EQ(gate.lblTitle->text().toStdString(), " INSERT IN GATE ");
    EXPECT_EQ(gate.cmdExit->text().toStdString(), "X");

    // Every bib question offers the footer's 0, not only the gate's.
    frmBibQuery dns(f.boxes, bibQueryTexts(f.texts, "DID NOT START", 0));
    EXPECT_EQ(dns.lblFooter->text().toStdString(), "0 = Load Cat");
    EXPECT_FALSE(dns.lblFooter->isHidden());
    EXPECT_FALSE(dns.lblTitle->isHidden());
    frmBibQuery dnf(f.boxes, bibQueryTexts(f.texts, "DID NOT FINISH", 2));
    EXPECT_EQ(dnf.lblFooter->text().toStdString(), "0 = Load Race");
    EXPECT_FALSE(dnf.lblFooter->isHidden());

    frmBibQuery cat(f.boxes, bibQueryTexts(f.texts, "", 0));
    EXPECT_EQ(cat.Frame1->title().toStdString(), " CAT QUERY ");
    EXPECT_EQ(cat.lblQuery->text().toStdString(), "Enter Category #");
    EXPECT_TRUE(cat.lblFooter->isHidden());
    EXPECT_TRUE(cat.lblTitle->isHidden());
}

// The box opens ready for the bib: what the operator types goes to the
// field with the focus, which is the bib field, not the "X" button.
TEST(BibQueryForm, TheOperatorTypesStraightIntoTheBibField) {
    shellQtApp();
    RacesFixture f;
    for (const std::string& title : {std::string("INSERT IN GATE"), std::string()}) {
        SCOPED_TRACE(title.empty() ? "category" : title);
        const BibQueryTexts t = bibQueryTexts(f.texts, title, 1);
        QWidget* focused = nullptr;
        std::optional<std::string> answer = answerWith(f.boxes, t, [&](frmBibQuery& b) {
            focused = b.focusWidget();
            QWidget* to = focused ? focused : &b;
            type(to, "57");
            pressKey(to, Qt::Key_Return);
            if (b.isVisible()) b.reject();
        });
        EXPECT_EQ(answer, std::optional<std::string>("57"));
    }
}

// The prompt, the bib field and the "X" button each stand in their own place
// inside the frame: the operator reads the prompt beside the field.
TEST(BibQueryForm, ThePromptAndTheFieldStandSideBySideInTheFrame) {
    shellQtApp();
    RacesFixture f;
    for (const std::string& title : {std::string("INSERT IN GATE"), std::string()}) {
        SCOPED_TRACE(title.empty() ? "category" : title);
        frmBibQuery box(f.boxes, bibQueryTexts(f.texts, title, 1));
        box.show();
        QApplication::processEvents();
        const QRect prompt = box.lblQuery->geometry();
        const QRect field = box.txtQuery->geometry();
        const QRect exit = box.cmdExit->geometry();
        EXPECT_FALSE(prompt.intersects(field));
        EXPECT_FALSE(prompt.intersects(exit));
        EXPECT_FALSE(field.intersects(exit));
        EXPECT_LT(prompt.right(), field.left()) << "the field stands right of its prompt";
        EXPECT_NEAR(prompt.center().y(), field.center().y(), 4) << "on one line";
        for (const QRect& r : {prompt, field, exit}) EXPECT_TRUE(box.Frame1->rect().contains(r));
    }
}

}  // namespace
}  // namespace vexal::test
