#pragma once
// The operator's box windows: the query box (buttons, and the typed-answer
// box with its entry field), the list box, the flash box, the warning window
// and the long-message window. Each one shows exactly what the core laid out
// (captions, cancel button, default button, wrapped lines) and reports the
// operator's answer; the rules of what a box shows live in common/boxes.h.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ui_port.h"
#include "platform/qt_ui_entry_field.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vexal {

// Texts the Qt windows show beside what a request carries. The port fills
// them from the program's numbered texts; the defaults are the English ones.
struct BoxTexts {
    std::string okay = "&Okay";
    std::string cancel = "&Cancel";
    std::string yes = "&Yes";
    std::string no = "&No";
    std::string next = "&Next";
    std::string finish = "&Finish";
    std::string queryTitle = "Vexal Query";
    std::string entryError = "Entry Error- Field Format is";
    std::string programTitle = "Vexal";
};

// The font of the boxes' prompts and lists: Courier New, or the system's
// fixed-pitch font where Courier New is missing, so the core's line cuts
// (80 and 65 characters) stay aligned.
QFont boxFixedFont(double pointSize, bool bold = false);

// The mnemonic letter of a caption ("E&xit" -> 'x'), 0 when it has none.
QChar hotKeyOf(const QString& caption);

// The query box. Buttons stand left to right: 4, 3, 2, 1, cancel, each in
// its own place, so a single Okay as button 2 stands in the middle of the
// row. Enter presses the request's default button only: no button becomes a
// default by taking the focus. Esc, and closing the box, answer its safe
// choice: the cancel button, or the box's "&No" where the cancel button
// reads "&Yes" (a question that shows "&No" alone).
class frmQueryBox : public QDialog {
    Q_OBJECT
public:
    explicit frmQueryBox(const ButtonBoxRequest& request, QWidget* owner = nullptr, const BoxTexts& texts = {});
    // The typed-answer box: the entry field stands under the prompt and has
    // the focus; Enter accepted by the field with okayCaption on button 1 and
    // more than blanks in it presses button 1. The box stands below the
    // operator's boxes: the field's refusals beep and show the format message
    // through the port that shows the box.
    frmQueryBox(const InputBoxRequest& request, const BoxTexts& texts, UiPort& port, QWidget* owner = nullptr);

    int answer() const { return answer_; }
    std::string fieldText() const;
    int overtypeMode() const;

    // k = 1..4 the numbered buttons, 0 the cancel button.
    QPushButton* button(int k) const { return buttons_[k]; }
    QLabel* promptLabel() const { return prompt_; }
    EntryField* field() const { return field_; }
    const ButtonBoxRequest& request() const { return request_; }
    // What Esc or closing the window answers.
    int closeAnswer() const;
    // Keeps the box inside the screen's free area: a prompt line wider than
    // that is wrapped at its words, whole, and the box placed within it.
    void fitToScreen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;

private:
    void build(const InputBoxRequest* input, const BoxTexts* texts);
    void press(int k);

    ButtonBoxRequest request_;
    std::string okayCaption_;
    std::string yesCaption_;
    std::string noCaption_;
    int answer_ = 0;
    QLabel* prompt_ = nullptr;
    QLabel* icon_ = nullptr;
    std::unique_ptr<FieldRefusals> fieldRefusals_;
    EntryField* field_ = nullptr;
    QPushButton* buttons_[5] = {};
};

// The list box: a prompt, a drop-down list to choose from, Okay and Cancel.
class frmQueryList : public QDialog {
    Q_OBJECT
public:
    frmQueryList(const std::string& prompt, const std::vector<std::string>& choices, int defaultIndex,
                 const BoxTexts& texts, QWidget* owner = nullptr);

    // The chosen entry's text ("" when Okay was pressed with nothing chosen),
    // nullopt for Cancel.
    const std::optional<std::string>& choice() const { return choice_; }
    QComboBox* choices() const { return choices_; }
    QPushButton* okayButton() const { return okay_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    void reject() override;

private:
    std::optional<std::string> choice_;
    QComboBox* choices_ = nullptr;
    QPushButton* okay_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The flash box: a modeless notice over its owner; timing goes on under it.
class frmFlashMsg : public QWidget {
    Q_OBJECT
public:
    explicit frmFlashMsg(const FlashRequest& request, QWidget* owner = nullptr);
    QLabel* titleLabel() const { return title_; }
    const std::vector<QLabel*>& lineLabels() const { return lines_; }
    QPushButton* exitButton() const { return exit_; }
    // Places the box topOffset twips below the owner's top, centred on it.
    void placeOver(const QWidget* owner, int topOffset);

signals:
    void closedByOperator();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QPushButton* exit_ = nullptr;
    std::vector<QLabel*> lines_;
};

// The warning window: red text on light red over the main window.
class frmWarning : public QWidget {
    Q_OBJECT
public:
    explicit frmWarning(QWidget* owner = nullptr);
    void setText(const std::string& text);
    // Makes the box tall enough for every wrapped line of its text.
    void fitText();
    // Widens the box to the owner's width and sets it on the owner's
    // bottom left corner.
    void placeAtFoot(const QWidget* owner);
    QLabel* label() const { return label_; }

private:
    QLabel* label_ = nullptr;
};

// The long-message window: the lines in a list, Next, Finish and Cancel.
class frmLongMsg : public QDialog {
    Q_OBJECT
public:
    frmLongMsg(const std::vector<std::string>& lines, const BoxTexts& texts, QWidget* owner = nullptr);
    int answer() const { return answer_; }  // 0 Cancel, 1 Finish, 2 Next
    QListWidget* list() const { return list_; }
    QPushButton* button(int answer) const { return buttons_[answer]; }

public slots:
    void reject() override;

private:
    int answer_ = 0;
    QListWidget* list_ = nullptr;
    QPushButton* buttons_[3] = {};
};

// Twips (1/1440 inch) in pixels of the widget's screen.
int twipsToPixels(double twips, const QWidget* widget = nullptr);

}  // namespace vexal
