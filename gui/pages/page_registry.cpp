/*
 * Keeps one page maker per page number, 1 to 7, in a static table that registrations fill and
 * pageMaker reads.
 */
#include "gui/pages/page_registry.h"

#include <array>

namespace qmtr::gui {

namespace {
// A function-local static is built on first use, so registrations in other files' static
// initializers always find the table; slot 0 stays empty.
std::array<PageMaker, 8>& makers() {
  static std::array<PageMaker, 8> table{};
  return table;
}
}  // namespace

PageRegistration::PageRegistration(int pageNumber, PageMaker maker) {
  // Numbers outside 1..7 are ignored; a second registration for the same number replaces the
  // first.
  if (pageNumber >= 1 && pageNumber <= 7) makers()[static_cast<std::size_t>(pageNumber)] = maker;
}

PageMaker pageMaker(int pageNumber) {
  if (pageNumber < 1 || pageNumber > 7) return nullptr;
  return makers()[static_cast<std::size_t>(pageNumber)];
}

}  // namespace qmtr::gui
