/*
 * Joins the service's addresses onto a base kept once per application context, so a new base
 * affects the addresses built afterwards in that context and no other.
 */
#include "promotion/utils/Path.h"

#include "Settings.h"
#include "platform/core/Context.h"

namespace promotion {

namespace {
struct PathBase {
    std::string base = settings::kPromoBase;
};
PathBase& slot() { return platform::Context::current().single<PathBase>(); }
}  // namespace

std::string Path::base() { return slot().base; }
void Path::setBase(std::string base) { slot().base = std::move(base); }
std::string Path::url() { return base() + "index.php?r="; }
std::string Path::icon(const std::string& id) { return base() + "images/uploads/" + id; }

}  // namespace promotion
