#include "controls.h"

#include "text_conversion.h"
#include "korvo/controls.h"
#include "window_registry.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <string>

namespace korvo {
namespace {

// The field holds one line of text that the current code page can express, at most `limit`
// bytes of it. Line breaks and NUL characters in pasted text are dropped: a line break would add
// a line to what the program writes, and a NUL would end its text early.
class CodePageTextValidator final : public QValidator {
public:
    CodePageTextValidator(ULONG limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    ULONG limit() const { return limit_; }
    void setLimit(ULONG limit) { limit_ = limit; }

    State validate(QString& input, int& position) const override
    {
        for (qsizetype i = input.size(); i-- > 0;) {
            if (input[i] == QLatin1Char('\n') || input[i] == QLatin1Char('\r') || input[i] == QChar(0)) {
                input.remove(i, 1);
                if (position > i)
                    --position;
            }
        }
        if (!EncodableInCodePage(input) || EncodeToCodePage(input).size() > limit_)
            return Invalid;
        return Acceptable;
    }

private:
    ULONG limit_;
};

// The limit of a field before the program sets one.
constexpr ULONG kDefaultTextLimit = 32;

CodePageTextValidator* ValidatorOf(QLineEdit* field)
{
    return static_cast<CodePageTextValidator*>(const_cast<QValidator*>(field->validator()));
}

MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM)
{
    QLineEdit* field = WidgetOf<QLineEdit>(hwnd);
    if (field == nullptr)
        return nullptr;
    switch (msg) {
    case EM_SETTEXTLIMIT:
        ValidatorOf(field)->setLimit(SHORT1FROMMP(mp1));
        return MRFROMLONG(TRUE);
    case EM_QUERYTEXTLIMIT:
        return MRFROMLONG(ValidatorOf(field)->limit());
    default:
        return nullptr;
    }
}

}  // namespace

HWND CreateEntryField(const DLGTITEM& item, HWND frame, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setValidator(new CodePageTextValidator(kDefaultTextLimit, field));
    field->setText(DecodeFromCodePage(item.text));
    field->setFrame((item.style & ES_MARGIN) != 0);
    field->setFocusPolicy(FocusPolicyOf(item.style));
    return RegisterControl(item, frame, field, EntryFieldProc);
}

void SetEntryFieldText(QLineEdit* field, const char* text)
{
    std::string bytes = text != nullptr ? text : "";
    bytes.resize(std::min<std::size_t>(bytes.size(), ValidatorOf(field)->limit()));
    field->setText(DecodeFromCodePage(bytes.data(), bytes.size()));
}

}  // namespace korvo
