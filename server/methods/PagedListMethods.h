#pragma once

#include "server/lists/PagedList.h"
#include "server/methods/MethodHost.h"

namespace server {

// The "params" of a method's JSON body: one text, or an array of "@name=value" texts.
ParamList paramsOfBody(const MethodCall &call);

// The definition of a list, made afresh for each call.
using PagedListMaker = PagedListDefinition (*)();

// A method that answers a page of the list (a data set) for the paged-list keys of its body, and
// one that answers the number of the list's rows for them.
MethodHandler pagedListMethod(PagedListMaker list);
MethodHandler pagedListCountMethod(PagedListMaker list);

} // namespace server
