#include "cpu/TProcessorItem.h"

namespace kalvo::cpu {

void TProcessorItem::ReadTemperature() {
    FTemperature = 0;
}

}  // namespace kalvo::cpu
