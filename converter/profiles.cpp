#include "converter/profiles.h"

#include <algorithm>

namespace converter {

const ConverterProfile* FindProfile(std::string_view program) {
    const auto* it =
        std::find_if(kConverterProfiles.begin(), kConverterProfiles.end(),
                     [&](const ConverterProfile& profile) { return profile.program == program; });
    return it == kConverterProfiles.end() ? nullptr : &*it;
}

core::ConversionDirection DirectionOf(const ConverterProfile& profile) {
    return core::DirectionBetween(profile.source, profile.target);
}

}  // namespace converter
