// The questionnaire engine: attribute names (fdt_name.h), the engine's descriptor and callbacks
// (fdt_system.h), conditions (fdt_condition.h), the object base (fdt_object.h), nodes and slots
// (fdt_node.h), the data set and links (fdt_dataset.h), the data set's text view (fdt_dump.h),
// the file parser (fdt_parser.h), the browsing history and its evaluation (fdt_hist.h) and the
// browser (fdt_browser.h). docs/help-desk.md and docs/questionnaire.md describe them.
#pragma once

#include "main/faq/libfdt/fdt_browser.h"
#include "main/faq/libfdt/fdt_condition.h"
#include "main/faq/libfdt/fdt_dataset.h"
#include "main/faq/libfdt/fdt_dump.h"
#include "main/faq/libfdt/fdt_hist.h"
#include "main/faq/libfdt/fdt_name.h"
#include "main/faq/libfdt/fdt_node.h"
#include "main/faq/libfdt/fdt_object.h"
#include "main/faq/libfdt/fdt_parser.h"
#include "main/faq/libfdt/fdt_system.h"
