#include "markup/THtmlInfo.h"

namespace kalvo::markup {

QString THtmlInfo::GetParam(QStringView name) const {
    for (const THtmlParameter& param : Params) {
        if (name.compare(param.Name, Qt::CaseInsensitive) == 0) {
            return param.Value;
        }
    }
    return {};
}

namespace {

// Reads the tokens of a tag's text: a name up to "=" or a blank, and when "=" follows, a value
// that runs to the closing double quote when it starts with one, else to the next blank.
class TagTokenizer {
  public:
    explicit TagTokenizer(const QString& text) : text_(text) {}

    // The next token as written; empty at the end of the text.
    QString Next() {
        const qsizetype length = text_.size();
        while (pos_ < length && text_[pos_] == u' ') {
            ++pos_;
        }
        const qsizetype start = pos_;
        while (pos_ < length && text_[pos_] != u'=' && text_[pos_] != u' ') {
            ++pos_;
        }
        if (pos_ < length && text_[pos_] == u'=') {
            ++pos_;
            if (pos_ < length && text_[pos_] == u'"') {
                const qsizetype close = text_.indexOf(u'"', pos_ + 1);
                pos_ = close < 0 ? length : close + 1;
            } else {
                while (pos_ < length && text_[pos_] != u' ') {
                    ++pos_;
                }
            }
        }
        return text_.mid(start, pos_ - start);
    }

  private:
    const QString& text_;
    qsizetype pos_ = 0;
};

THtmlParameter ParameterOf(const QString& token) {
    THtmlParameter param;
    param.Raw = token;
    const qsizetype equals = token.indexOf(u'=');
    if (equals < 0) {
        param.Name = token;
    } else {
        param.Name = token.left(equals);
        param.Value = token.mid(equals + 1).remove(u'"');
    }
    return param;
}

}  // namespace

void THtmlInfo::ParseTag() {
    Params.clear();
    TagTokenizer tokens(Text);
    const QString first = tokens.Next();
    TagName = first.toUpper();
    if (TagName.startsWith(u"!--")) {
        // A comment keeps its text, without the "!--", the blanks around it and the closing
        // hyphens, as one parameter.
        const qsizetype afterMarker = Text.indexOf(u"!--") + 3;
        QString comment = Text.mid(afterMarker);
        qsizetype begin = 0;
        while (begin < comment.size() && comment[begin] == u' ') {
            ++begin;
        }
        qsizetype end = comment.size();
        while (end > begin && (comment[end - 1] == u' ' || comment[end - 1] == u'-')) {
            --end;
        }
        THtmlParameter param;
        param.Raw = comment.mid(begin, end - begin);
        Params.push_back(std::move(param));
        return;
    }
    for (QString token = tokens.Next(); !token.isEmpty(); token = tokens.Next()) {
        Params.push_back(ParameterOf(token));
    }
}

}  // namespace kalvo::markup
