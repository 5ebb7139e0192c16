// The mark-up reader over any text: link captions and update indexes come from outside.

#include <cstddef>
#include <cstdint>

#include "markup/THyperParse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int pending = 0;
    kalvo::markup::THyperParse parser([&pending] { ++pending; });
    parser.SetText(text);
    for (int i = 0; i < parser.Count(); ++i) {
        const kalvo::markup::THtmlInfo& run = parser.Items(i);
        (void)run.GetParam(u"href");
        for (const kalvo::markup::THtmlParameter& param : run.Params) {
            (void)run.GetParam(param.Name);
        }
    }
    // Parsing again must give the same runs.
    const int count = parser.Count();
    parser.SetText(text);
    if (parser.Count() != count) {
        __builtin_trap();
    }
    return 0;
}
