#pragma once
// A row of clickable panels along the bottom of the main window: the
// function-key bars of menu mode and the timing-key bars of timing mode.
// Panels are numbered from 1; a click on an enabled panel reports its text.

#include <QLabel>
#include <QWidget>
#include <vector>

namespace vexal {

class StatusPanelRow : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { None = 0, Inset = 1, Raised = 2 };

    explicit StatusPanelRow(QWidget* parent = nullptr);

    // Rebuilds the row with n empty, inset, enabled panels.
    void SetupPanels(int n);
    int panelCount() const { return static_cast<int>(panels_.size()); }

    // One panel's text and bevel (SetStatusPanel with panel n), or all of them (n < 1).
    void SetStatusPanel(int n, const QString& text, Bevel bevel);
    void setPanelEnabled(int n, bool enabled);
    bool panelEnabled(int n) const;
    QString panelText(int n) const;
    QLabel* panel(int n) const;

    // Lays the panels out across width (the main window's width).
    void layoutPanels(int width);
    void setPanelFont(const QFont& font);

signals:
    void panelClicked(int n, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyBevel(QLabel* label, Bevel bevel);
    // Panel k (from 0) placed at x, w wide, its caption's font fitted to it.
    void placePanel(std::size_t k, int x, int w);
    std::vector<QLabel*> panels_;
};

}  // namespace vexal
