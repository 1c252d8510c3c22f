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

  // Sends the queued reports to a collector with fetch, at least once each: a batch leaves the
  // queue only after a 2xx answer. Failures back off exponentially with jitter; when the page
  // is hidden or closed, what is queued goes at once with keepalive, so it can outlive the page
  // (its answer may not: the batch then goes again next time and the collector drops repeats).
  startUploads: function (url) {
    if (!/^https?:\/\//.test(url)) return false;
    const self = this;
    const up = self.uploads = { url: url, inFlight: false, nextTry: 0, backoff: 0, delivered: 0 };
    const send = function (now) {
      if (up.inFlight || (!now && Date.now() < up.nextTry)) return;
      const batch = self.query("reportbatch");
      if (!batch) return;
      up.inFlight = true;
      const failed = function () {
        up.inFlight = false;
        up.backoff = up.backoff ? Math.min(up.backoff * 2, 60000) : 500;
        up.nextTry = Date.now() + up.backoff * (0.5 + Math.random());
      };
      fetch(up.url, { method: "POST", body: batch.body, keepalive: true, headers: { "Content-Type": "application/json" } })
        .then(function (r) {
          if (!r.ok) return failed();
          self.query("ackreports", batch.last);
          up.inFlight = false;
          up.backoff = 0;
          up.nextTry = 0;
          up.delivered += batch.count;
        }, failed);
    };
    setInterval(function () { send(false); }, 1000);
    document.addEventListener("visibilitychange", function () { if (document.visibilityState === "hidden") send(true); });
    window.addEventListener("pagehide", function () { send(true); });
    send(false);
    return true;
  },
};
