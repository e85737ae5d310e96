#include "shell/DishRecord.h"

#include <vector>

#include "shell/PublicClass.h"

DishRecord::DishRecord(const std::string& line) {
    std::vector<std::string> f;
    PublicClass::split(line, "|", f);
    std::string* const fields[] = {&name,       &merchantName, &distance, &price,       &merchantId,
                                   &picture,    &dishId,       &stock,    &regularPrice};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) *fields[i] = PublicClass::Field(f, i);
}
