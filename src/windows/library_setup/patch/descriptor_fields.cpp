/*
 * Turns descriptor text fields into numbers, and resolves a named address into an element index
 * and a parameter through the memory interface; a failed resolution leaves both outputs untouched.
 */
#include "windows/library_setup/patch/descriptor_fields.h"

#include "link/memapi/mem_api_basic.h"
#include "link/texts/named_address.h"

int DescriptorFields::number(const QString& field)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok, 10);
    // Anything that is not a base-10 integer after trimming, an empty field among them, gives 0.
    return ok ? value : 0;
}

bool DescriptorFields::resolveAddress(const TMemAPIBasic* api, const QString& address, int* element, int* parameter)
{
    if (api == nullptr) {
        return false;
    }
    // Characters outside Latin-1 become '?', which names nothing.
    const TNamedAddress parsed = TNamedAddress::parse(address.toLatin1().toStdString());
    if (parsed.segmentCount() == 0) {
        return false;
    }
    const ProxySegment& main = parsed.segments()[0];
    // Only the first segment counts, and only areas 1 to 5 are accepted.
    if (main.area < 1 || main.area > 5 || main.element < 0 || main.parameter < 0) {
        return false;
    }
    const int index = api->elementIndex(main.area, main.element);
    if (index < 0 || main.parameter >= api->parameterCount(index)) {
        return false;
    }
    *element = index;
    *parameter = main.parameter;
    return true;
}
