/*
 * Offers the links of the help text to screen readers. ExposeHelpLinks installs an accessibility
 * factory once and marks the help window with a property that points to its QTextBrowser. When Qt
 * asks the factory about a marked widget, the factory gives back a HelpWindowAccessible. That
 * interface lists the window's own children first, then one LinkAccessible for each anchor of the
 * page. The links are read again only when the document's revision, its source or the document
 * itself changes. Each LinkAccessible is registered with Qt under an id, and the window's
 * interface deletes those ids before it reads the links again and when it is itself destroyed.
 */
#include "help/HelpLinks.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <vector>

namespace {

// The name of the property ExposeHelpLinks sets and HelpFactory looks for; a widget that carries
// it is treated as a help window.
const char* const LinksOf = "horolanHelpLinks";

// Start and Length are character positions in the document, used to find the link on screen and to
// tell whether it has focus.
struct Link {
    int Start = 0;
    int Length = 0;
    QString Text;
    QString Href;
};

// The anchors of the page, in their order; fragments of one anchor are joined.
std::vector<Link> LinksIn(const QTextDocument& document) {
    std::vector<Link> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || !format.isAnchor() || format.anchorHref().isEmpty()) {
                continue;
            }
            // Fragments join only when they share the href and follow each other without a gap.
            // For example, a link with a bold word inside comes as fragments at 10 (length 4) and
            // 14 (length 5), and they join into Start 10, Length 9.
            if (!links.empty() && links.back().Href == format.anchorHref() &&
                links.back().Start + links.back().Length == fragment.position()) {
                links.back().Length += fragment.length();
                links.back().Text += fragment.text();
            } else {
                links.push_back(
                    {fragment.position(), fragment.length(), fragment.text(), format.anchorHref()});
            }
        }
    }
    return links;
}

// Has no QObject of its own, so Qt reaches it only through its registered id. It holds the window
// and the browser by QPointer, so once the browser is gone it reports itself invalid and gives an
// empty rectangle.
class LinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    LinkAccessible(QWidget* window, QTextBrowser* text, Link link)
        : window_(window), text_(text), link_(std::move(link)) {}

    bool isValid() const override { return !text_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation /*match*/) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    // The window's interface, which the factory makes a HelpWindowAccessible.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QString text(QAccessible::Text type) const override {
        switch (type) {
            case QAccessible::Name:
                // simplified() folds line breaks and runs of spaces inside the link text into
                // single spaces.
                return link_.Text.simplified();
            case QAccessible::Value:
                return link_.Href;
            default:
                return QString();
        }
    }
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
    // The union of the cursor rectangles at the link's two ends is taken in viewport coordinates
    // and moved to screen coordinates. A link that wraps gets the box around both of its lines.
    QRect rect() const override {
        if (text_.isNull()) {
            return QRect();
        }
        QTextCursor cursor(text_->document());
        cursor.setPosition(link_.Start);
        const QRect start = text_->cursorRect(cursor);
        cursor.setPosition(link_.Start + link_.Length);
        const QRect end = text_->cursorRect(cursor);
        const QRect area = start.united(end);
        return QRect(text_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    // Reported as focused only while the browser has focus and its selection starts where this
    // link starts.
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.linked = true;
        if (!text_.isNull()) {
            const QTextCursor cursor = text_->textCursor();
            state.focused =
                text_->hasFocus() && cursor.hasSelection() && cursor.selectionStart() == link_.Start;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && !text_.isNull()) {
            // The href is resolved against the page shown, so a relative link such as "#topic"
            // leads where a click on it would. The browser records the move, so Back returns from
            // it.
            text_->setSource(text_->source().resolved(QUrl(link_.Href)));
        }
    }
    QStringList keyBindingsForAction(const QString& /*actionName*/) const override { return {}; }

  private:
    QPointer<QWidget> window_;
    QPointer<QTextBrowser> text_;
    Link link_;
};

// The window with its controls, then the links of the page it shows.
class HelpWindowAccessible : public QAccessibleWidget {
  public:
    HelpWindowAccessible(QWidget* window, QTextBrowser* text)
        : QAccessibleWidget(window, QAccessible::Dialog), text_(text) {}
    ~HelpWindowAccessible() override { Drop(); }

    // Index layout: the widget's own children come first, then the links. With 3 own children and
    // 2 links the count is 5, and index 4 is the second link.
    int childCount() const override {
        Refresh();
        return QAccessibleWidget::childCount() + static_cast<int>(links_.size());
    }
    QAccessibleInterface* child(int index) const override {
        Refresh();
        const int own = QAccessibleWidget::childCount();
        if (index < own) {
            return QAccessibleWidget::child(index);
        }
        const auto link = static_cast<std::size_t>(index - own);
        // An index past the last link gives nullptr.
        return link < links_.size() ? QAccessible::accessibleInterface(links_[link]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        Refresh();
        for (std::size_t i = 0; i < links_.size(); ++i) {
            if (QAccessible::accessibleInterface(links_[i]) == child) {
                return QAccessibleWidget::childCount() + static_cast<int>(i);
            }
        }
        return QAccessibleWidget::indexOfChild(child);
    }

  private:
    // The links are read again when the page or its text changed.
    void Refresh() const {
        // With the browser gone, no links are offered.
        if (text_.isNull()) {
            Drop();
            return;
        }
        const QTextDocument* document = text_->document();
        const auto key = std::make_pair(document->revision(), text_->source());
        // The document pointer is compared as well, because a different document object may carry
        // the same revision number.
        if (key == shown_ && document == document_) {
            return;
        }
        // The previous page's interfaces are deleted before the new ones are registered, so none
        // are left behind.
        Drop();
        shown_ = key;
        document_ = document;
        for (Link& link : LinksIn(*document)) {
            links_.push_back(QAccessible::registerAccessibleInterface(
                new LinkAccessible(widget(), text_.data(), std::move(link))));
        }
    }
    void Drop() const {
        for (const QAccessible::Id id : links_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        links_.clear();
    }

    QPointer<QTextBrowser> text_;
    mutable std::vector<QAccessible::Id> links_;
    // A revision of -1 and a null document make the first Refresh always read the page.
    mutable std::pair<int, QUrl> shown_{-1, QUrl()};
    mutable const QTextDocument* document_ = nullptr;
};

// Qt asks the installed factories about objects; nullptr for anything unmarked leaves those
// objects to Qt's own interfaces.
QAccessibleInterface* HelpFactory(const QString& /*className*/, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* text = object->property(LinksOf).value<QTextBrowser*>();
    return text != nullptr ? new HelpWindowAccessible(static_cast<QWidget*>(object), text) : nullptr;
}

}  // namespace

void ExposeHelpLinks(QWidget& window, QTextBrowser& text) {
    // The static's initialiser runs once per process, so the factory is installed once however
    // many windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(HelpFactory);
        return true;
    }();
    (void)installed;
    window.setProperty(LinksOf, QVariant::fromValue(&text));
}
