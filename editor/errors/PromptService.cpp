/*
 * Keeps one installed service pointer; Prompts falls back to a widget service created on first use
 * while none is installed.
 */
#include "editor/errors/PromptService.h"

#include "editor/errors/WidgetPromptService.h"

namespace zb {

namespace {
PromptService* gService = nullptr;

WidgetPromptService& WidgetService() {
    static WidgetPromptService service;
    return service;
}
} // namespace

PromptService& Prompts() {
    return gService ? *gService : WidgetService();
}

PromptService* SetPromptService(PromptService* service) {
    PromptService* previous = gService;
    gService = service;
    return previous;
}

} // namespace zb
