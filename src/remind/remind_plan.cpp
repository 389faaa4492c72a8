/*
 * Reads remind plans out of a parsed XML tree. GetPlanList finds the list element for a kind, and
 * ReadRemindPlan turns one child of it into a RemindPlan, reading every attribute as an integer.
 * ReadRemindPlans walks the date list and then the weekly list. Each plan points back at its
 * element, so it is only usable while the tree stays unchanged.
 */
#include "remind/remind_plan.h"

#include <utility>

#include "remind/remind_plan_names.h"

namespace veltaro {
namespace {

int IntAttribute(const CTessvarXmlParse& item, std::string_view name) {
    return item.GetAttributeInt(name, 0);
}

void ReadDateFields(const CTessvarXmlParse& item, RemindPlan& plan) {
    plan.year = IntAttribute(item, kYearAttribute);
    plan.month = IntAttribute(item, kMonthAttribute);
    plan.day = IntAttribute(item, kDayAttribute);
    // Any non-zero value marks the plan lunar, not only 1.
    plan.lunar = IntAttribute(item, kLunarAttribute) != 0;
}

void AppendPlansOf(const CTessvarXmlParse& root, RemindPlanKind kind,
                   std::vector<RemindPlan>& plans) {
    const CTessvarXmlParse& list = GetPlanList(root, kind);
    for (int index = 0; index < list.GetChildCount(); ++index) {
        // The index stays below the child count, so ReadRemindPlan returns a plan at every step
        // here.
        plans.push_back(*ReadRemindPlan(list, index, kind));
    }
}

}  // namespace

const CTessvarXmlParse& GetPlanList(const CTessvarXmlParse& root, RemindPlanKind kind) {
    return root.GetChild(kRemindListElement).GetChild(PlanListElement(kind));
}

CTessvarXmlParse& GetPlanList(CTessvarXmlParse& root, RemindPlanKind kind) {
    // The non-const overload reuses the const lookup and casts the result back; `root` itself is
    // non-const, so the element reached through it is too.
    return const_cast<CTessvarXmlParse&>(GetPlanList(std::as_const(root), kind));
}

const CTessvarXmlParse& GetDatePlanList(const CTessvarXmlParse& root) {
    return GetPlanList(root, RemindPlanKind::Date);
}

const CTessvarXmlParse& GetWeeklyPlanList(const CTessvarXmlParse& root) {
    return GetPlanList(root, RemindPlanKind::Weekly);
}

std::optional<RemindPlan> ReadRemindPlan(const CTessvarXmlParse& list, int index,
                                         RemindPlanKind kind) {
    // Out of range, GetChildAt would hand back the list itself and its attributes would pass for
    // a plan.
    if (index < 0 || index >= list.GetChildCount()) {
        return std::nullopt;
    }
    const CTessvarXmlParse& item = list.GetChildAt(index);
    RemindPlan plan;
    plan.kind = kind;
    // `index` is a position within this kind's list only, so a date plan and a weekly plan can
    // share an index.
    plan.index = index;
    if (kind == RemindPlanKind::Date) {
        ReadDateFields(item, plan);
    } else {
        plan.weekdays = IntAttribute(item, kWeeklyAttribute);
        plan.workingDays = IntAttribute(item, kWorkingDaysAttribute) != 0;
    }
    plan.action = IntAttribute(item, kActionAttribute);
    plan.hour = IntAttribute(item, kHourAttribute);
    plan.minute = IntAttribute(item, kMinuteAttribute);
    plan.second = IntAttribute(item, kSecondAttribute);
    plan.message = item.GetText();
    plan.node = &item;
    return plan;
}

std::vector<RemindPlan> ReadRemindPlans(const CTessvarXmlParse& root) {
    std::vector<RemindPlan> plans;
    AppendPlansOf(root, RemindPlanKind::Date, plans);
    AppendPlansOf(root, RemindPlanKind::Weekly, plans);
    return plans;
}

}  // namespace veltaro
