/*
 * Drives a TLinkLabel with synthetic mouse, leave and key events and checks four things: the
 * sections it reports, the click and hover signals it emits, its cursor and the colours it paints.
 * The fixture puts one label with a fixed 13-pixel font into a shown window and records every
 * OnLinkClick and OnLinkHover emission as a LinkEvent. Click targets come from the rectangles in
 * Sections(), so each test must set the caption, wrapping and geometry before it computes points.
 * Move, Press, Release and Click build on one another, so every button event is preceded by a move
 * to the same point, as a real pointer would produce.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <vector>

#include "ui/TLinkLabel.h"

namespace kalvo::ui {
namespace {

// Holds the three arguments of one emitted signal. The defaulted equality lets EXPECT_EQ compare
// whole recorded sequences, and a default-constructed value stands for a hover that left every
// link.
struct LinkEvent {
    QString uri;
    QString text;
    QString target;
    bool operator==(const LinkEvent&) const = default;
};

// Lets gtest print LinkEvents readably in failure messages.
std::ostream& operator<<(std::ostream& out, const LinkEvent& event) {
    return out << "{" << event.uri.toStdString() << ", " << event.text.toStdString() << ", "
               << event.target.toStdString() << "}";
}

// Integer midpoint used as the click point; for example Left 10 and Right 31 give x 20, since the
// integer division truncates.
QPoint Center(const TLinkRect& rect) {
    return {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
}

class TLinkLabelTest : public ::testing::Test {
  protected:
    // The font is pinned to a pixel size so that wrapping at the 200 and 110 pixel widths below
    // does not depend on the platform's default font.
    void SetUp() override {
        window_.resize(500, 300);
        // Owned by window_ through its Qt parent, so the fixture never deletes it.
        label_ = new TLinkLabel(&window_);
        QFont font = label_->font();
        font.setPixelSize(13);
        label_->setFont(font);
        label_->move(10, 10);
        // The lambdas capture this; they only append to the fixture's vectors, which outlive the
        // label's connections.
        QObject::connect(label_, &TLinkLabel::OnLinkClick,
                         [this](const QString& uri, const QString& text, const QString& target) {
                             clicks_.push_back({uri, text, target});
                         });
        QObject::connect(label_, &TLinkLabel::OnLinkHover,
                         [this](const QString& uri, const QString& text, const QString& target) {
                             hovers_.push_back({uri, text, target});
                         });
        // Shown so that grab() renders real layout and the accelerator test can activate the
        // window.
        window_.show();
    }

    // Sends the event straight to the label, bypassing hit testing in the window; the local point
    // is in label coordinates and the global point is derived from it.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), label_->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(label_, &event);
    }
    // Plain hover moves carry no button; Release passes LeftButton to model a move made while the
    // button is still held.
    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    // The move first lets the label update its hover state before the press arrives.
    void Press(QPoint at) {
        Move(at);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    // With the button held, the label sees the pointer at the release point before the release, so
    // press-and-release matching uses the final position.
    void Release(QPoint at) {
        Move(at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void Click(QPoint at) {
        Press(at);
        Release(at);
    }
    void Leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(label_, &event);
    }
    // Requires both that a cursor was set explicitly and that it is the pointing hand; a label
    // that unset its cursor fails the first check.
    bool LinkCursorShown() const {
        return label_->testAttribute(Qt::WA_SetCursor) &&
               label_->cursor().shape() == Qt::PointingHandCursor;
    }
    const TLinkClick& Section(std::size_t index) const { return label_->Sections().at(index); }

    // Pixels of the label that are clearly red, inside and outside the rectangles of its links.
    std::pair<int, int> RedPixels() const {
        // Renders the label into an image so painted colours can be inspected.
        const QImage image = label_->grab().toImage();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts only strongly red pixels (red at least 150, green and blue at most 100),
                // so anti-aliased edges blended with the background are ignored.
                if (c.red() < 150 || c.green() > 100 || c.blue() > 100) {
                    continue;
                }
                bool inLink = false;
                for (const TLinkClick& section : label_->Sections()) {
                    // Sections with an empty URI are plain text and do not count as link area;
                    // only the first RectCount entries of Rects are read.
                    for (int r = 0; r < section.RectCount && !section.URI.isEmpty(); ++r) {
                        inLink = inLink || section.Rects[r].Contains({x, y});
                    }
                }
                ++(inLink ? inside : outside);
            }
        }
        return {inside, outside};
    }

    QWidget window_;
    TLinkLabel* label_ = nullptr;
    std::vector<LinkEvent> clicks_;
    std::vector<LinkEvent> hovers_;
};

// Shared caption: a bold name, a version in parentheses and one anchor whose text marks W as its
// accelerator with &.
const QString kAbout =
    QStringLiteral("<b>%1</b> (%2, <a href=#update>&Web Update</a>)")
        .arg(QStringLiteral("Kalvo Processor Stress Test"), QStringLiteral("1.0.0.0"));

TEST_F(TLinkLabelTest, AboutCaptionReportsItsWebUpdateLink) {
    label_->SetCaption(kAbout);
    // The test relies on section 2 being the link and section 3 being the last run of text, so the
    // right edge of section 3 is the right edge of the text.
    ASSERT_EQ(label_->Sections().size(), 4u);
    EXPECT_EQ(label_->width(), Section(3).Rects[0].Right);  // auto size: as wide as the text

    // Locking the width keeps it at 200 when wrapping is switched on; only the height then has to
    // grow.
    label_->setGeometry(48, 10, 200, 20);
    label_->SetLockWidth(true);
    label_->SetWordWrap(true);
    EXPECT_EQ(label_->width(), 200);
    EXPECT_GT(label_->height(), Section(0).Rects[0].Bottom);  // wrapped onto more lines
    ASSERT_EQ(label_->Sections().size(), 4u);
    ASSERT_EQ(Section(2).URI, QStringLiteral("#update"));

    // Both lists get the same single event: the press's leading move raises the hover and the
    // release raises the click, with the & kept in the reported text.
    Click(Center(Section(2).Rects[0]));
    const LinkEvent update{"#update", "&Web Update", ""};
    EXPECT_EQ(clicks_, std::vector<LinkEvent>{update});
    EXPECT_EQ(hovers_, std::vector<LinkEvent>{update});
    EXPECT_TRUE(LinkCursorShown());

    // Moving onto plain text also drops the pointing cursor; the hover list is not checked
    // afterwards.
    Click(Center(Section(0).Rects[0]));  // the bold name is no link
    EXPECT_EQ(clicks_.size(), 1u);
    EXPECT_FALSE(LinkCursorShown());
}

TEST_F(TLinkLabelTest, AcceleratorsClickLinksAndFocusTheFocusControl) {
    auto* edit = new QLineEdit(&window_);
    edit->move(10, 200);
    edit->show();
    auto* name = new TLinkLabel(&window_);
    name->move(10, 150);
    name->SetCaption(QStringLiteral("&Name:"));
    name->SetFocusControl(edit);
    name->show();
    label_->SetCaption(kAbout);
    // Shortcuts fire only in an active window, so the test waits for activation before sending
    // keys.
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));

    // Alt+W is handled as a click on the link whose text marks W; Alt+N moves focus from the
    // &Name: label to its focus control.
    QTest::keyClick(&window_, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(clicks_, (std::vector<LinkEvent>{{"#update", "&Web Update", ""}}));
    QTest::keyClick(&window_, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());

    // With accelerator characters hidden, Alt+W no longer reaches the link, so the click count
    // stays at one.
    label_->SetShowAccelChar(false);
    QTest::keyClick(&window_, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(TLinkLabelTest, DrawsLinksInLinkColorUnderlinedAndDisabledWithoutIt) {
    label_->SetCaption(QStringLiteral("Plain <a href=#x>linked text</a> plain"));
    // A red link colour makes link pixels measurable; no red may appear outside the link
    // rectangles.
    label_->SetLinkColor(Qt::red);
    const auto [underlined, strayUnderlined] = RedPixels();
    EXPECT_GT(underlined, 0);
    EXPECT_EQ(strayUnderlined, 0);

    label_->SetUnderlineLinks(false);
    const auto [plain, strayPlain] = RedPixels();
    EXPECT_GT(plain, 0);
    EXPECT_GT(underlined, plain);  // the underline adds red pixels
    EXPECT_EQ(strayPlain, 0);

    // A disabled label paints no red at all, inside or outside the links.
    label_->setEnabled(false);
    EXPECT_EQ(RedPixels(), std::make_pair(0, 0));
}

TEST_F(TLinkLabelTest, AWrappedLinkReactsOnAllOfItsParts) {
    label_->SetWordWrap(true);
    // Turning auto size off and fixing the width at 110 forces the long link to break across
    // lines; the test expects one section with three rectangles.
    label_->SetAutoSize(false);
    label_->setGeometry(10, 10, 110, 200);
    label_->SetCaption(
        QStringLiteral("Go to <a href=#x>one two three four five six seven eight nine ten eleven "
                       "twelve</a> end"));
    ASSERT_EQ(label_->Sections().size(), 3u);
    const TLinkClick& link = Section(1);
    ASSERT_EQ(link.RectCount, 3);
    // Every rectangle reports the whole link text, not only the words inside the clicked
    // rectangle.
    const QString whole = link.Text;
    for (int r = 0; r < 3; ++r) {
        clicks_.clear();
        Click(Center(link.Rects[r]));
        EXPECT_EQ(clicks_, (std::vector<LinkEvent>{{"#x", whole, ""}})) << "rectangle " << r;
    }
    // Before the link's first part and after its last part is plain text.
    clicks_.clear();
    // Sections 0 and 2 are the plain text before and after the link.
    Click(Center(Section(0).Rects[0]));
    Click(Center(Section(2).Rects[0]));
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(TLinkLabelTest, ReportsHoverChangesOnce) {
    label_->SetCaption(
        QStringLiteral("<a href=#a>Alpha</a> and <a href=#b target=_blank>Beta <b>bold</b></a>"));
    ASSERT_EQ(label_->Sections().size(), 4u);
    const QPoint alpha = Center(Section(0).Rects[0]);
    const QPoint plain = Center(Section(1).Rects[0]);
    const QPoint beta = Center(Section(2).Rects[0]);

    Move(alpha);
    // A second move inside the same link emits nothing, because only changes of the hovered link
    // are reported.
    Move(alpha + QPoint(1, 0));
    EXPECT_TRUE(LinkCursorShown());
    Move(beta);
    Move(plain);
    EXPECT_FALSE(LinkCursorShown());
    Move(beta);
    Leave();
    EXPECT_FALSE(LinkCursorShown());
    // A second leave with nothing hovered emits nothing.
    Leave();
    const LinkEvent none{};
    // Nested markup is flattened to plain text in the reported link text, and the target attribute
    // is passed through.
    const LinkEvent b{"#b", "Beta bold", "_blank"};
    EXPECT_EQ(hovers_, (std::vector<LinkEvent>{{"#a", "Alpha", ""}, b, none, b, none}));
    // After the leave, no section is hovered.
    EXPECT_EQ(label_->HoverIndex(), -1);
}

TEST_F(TLinkLabelTest, ClicksOnlyWherePressAndReleaseHitTheSameLink) {
    label_->SetCaption(QStringLiteral("<a href=#a>Alpha</a> and <a href=#b>Beta</a>"));
    const QPoint alpha = Center(Section(0).Rects[0]);
    const QPoint plain = Center(Section(1).Rects[0]);
    const QPoint beta = Center(Section(2).Rects[0]);

    Press(alpha);
    Release(beta);  // press on one link, release on another
    Press(plain);
    Release(alpha);  // pressed outside the links
    Press(alpha);
    Move(plain, Qt::LeftButton);
    Release(alpha);  // left the link while pressed
    EXPECT_TRUE(clicks_.empty());

    Press(beta);
    // A release one pixel away from the press, but still on the same link, still counts as a
    // click.
    Release(beta + QPoint(1, 0));
    EXPECT_EQ(clicks_, (std::vector<LinkEvent>{{"#b", "Beta", ""}}));
}

TEST_F(TLinkLabelTest, ALabelLaidOutDuringAnotherLayoutCatchesUpWhenPainted) {
    auto* other = new TLinkLabel(&window_);
    other->show();
    // The callback sets another label's caption while this label lays out its long caption; the
    // test expects that nested layout to wait, so the other label has no sections until painting
    // through grab() runs its layout.
    label_->SetProcessPending(
        [other] { other->SetCaption(QStringLiteral("<a href=#b>nested</a>")); });
    label_->SetCaption(QString(600, u'x'));
    EXPECT_TRUE(other->Sections().empty());  // its layout could not run then
    other->grab();
    ASSERT_EQ(other->Sections().size(), 1u);
    EXPECT_EQ(other->Sections()[0].URI, QStringLiteral("#b"));
}

}  // namespace
}  // namespace kalvo::ui
