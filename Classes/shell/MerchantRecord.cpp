#include "shell/MerchantRecord.h"

#include <vector>

#include "shell/PublicClass.h"

MerchantRecord::MerchantRecord(const std::string& line) {
    std::vector<std::string> f;
    PublicClass::split(line, "|", f);
    std::string* const fields[] = {&id,           &name,         &rating,   &sales,        &distance,    &minimumOrder,
                                   &deliveryFee,  &deliveryTime, &discount, &fullReduction, &featuredDish, &picture};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) *fields[i] = PublicClass::Field(f, i);
}
