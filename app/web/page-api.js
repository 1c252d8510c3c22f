// Module.haunt: the page's view of the running game (app/web/PageHooks.h).
Module["haunt"] = {
  query: function (what, arg) {
    const w = allocateUTF8(what), a = allocateUTF8(arg === undefined ? "" : String(arg));
    const p = Module["_haunt_page_query"](w, a);
    _free(w);
    _free(a);
    const text = UTF8ToString(p);
    _free(p);
    return JSON.parse(text);
  },
  pref: function (key) { return this.query("pref", key); },
  setPref: function (key, value) { return this.query("setpref", key + "=" + value); },
  reports: function () { return this.query("reports"); },
  object: function (name) { return this.query("object", name); },
  stats: function () { return this.query("stats"); },
};
