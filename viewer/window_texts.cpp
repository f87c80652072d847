#include "viewer/window_texts.h"

#include <variant>

#include "core/describe.h"
#include "core/output_name.h"

namespace viewer {

std::string WindowTitle(std::string_view fileName, cardformat::Container container, bool modified) {
    std::string title(fileName);
    return title.append(modified ? "* - " : " - ").append(core::ContainerTitle(container));
}

std::string ReadCardName(std::string_view readerName) {
    return "card read from the " + std::string(readerName);
}

std::string UnsavedTitle(std::string_view readerName) {
    std::string title = ReadCardName(readerName);
    title.front() = 'C';
    return title + " (not saved)";
}

std::string UnsavedReadQuestion(std::string_view readerName) {
    return "The " + ReadCardName(readerName) + " is not saved.\nSave it first?";
}

std::string FailureText(std::string_view subject, std::string_view reason) {
    std::string text(subject);
    return text.append("\n").append(reason);
}

std::optional<std::string> OpenFailureText(std::string_view path,
                                           const CardDocument::Opened& opened) {
    if (const auto* notRead = std::get_if<core::ReadResult>(&opened)) {
        return FailureText(path, core::Describe(*notRead));
    }
    if (const auto* unrecognised = std::get_if<cardformat::Unrecognised>(&opened)) {
        return FailureText(path, core::Describe(*unrecognised));
    }
    return std::nullopt;
}

std::optional<std::string> SaveFailureText(std::string_view path, const core::SaveResult& result) {
    const std::string reason = core::Describe(result);
    if (reason.empty()) {
        return std::nullopt;
    }
    return FailureText(path, reason);
}

std::optional<std::string> ReplaceQuestion(const std::filesystem::path& chosen,
                                           const std::filesystem::path& target) {
    std::error_code error;
    if (target == chosen || !std::filesystem::exists(target, error)) {
        return std::nullopt;
    }
    return core::PathToDisplay(target.filename()) + " already exists.\nDo you want to replace it?";
}

std::string ProblemsText(const cardformat::CardFile& file) {
    std::string text;
    for (const core::ReportedProblem& problem : core::ProblemsOf(file)) {
        if (!text.empty()) {
            text += '\n';
        }
        if (problem.slot) {
            text.append("slot ").append(std::to_string(*problem.slot)).append(": ");
        }
        text += problem.text;
    }
    return text.empty() ? core::HealthText(0) : text;
}

}  // namespace viewer
