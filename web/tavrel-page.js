"use strict";
// The page around the game: it fetches the two faces while the module loads, starts the
// module, and carries what the browser has and the game does not: the history (Back as the
// back key), a hidden field for the phone's keyboard, and the service worker for offline play.
var tavrelPage = (function () {
  var faces = ["fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"];
  var fontsReady = Promise.all(faces.map(function (file) {
    return fetch(file).then(function (response) {
      if (!response.ok)
        throw new Error(file + ": " + response.status);
      return response.arrayBuffer();
    });
  }));
  var status = document.getElementById("status");

  function fail(why) {
    status.textContent = "TAVREL cannot start here: " + why;
  }

  // A crash ends the module and a monkey run with it: its report says so, with the event
  // that was under way.
  function crashed(module, what) {
    var report = module.tavrelMonkey;
    if (report && !report.done) {
      report.done = true;
      report.failed = { event: report.event, input: "", what: "the page crashed: " + what,
                        replay: "?monkey=" + report.event + "&seed=" + report.seed };
    }
    fail(what);
  }

  // One entry of the page's own above the first: the browser's Back (and a phone's back
  // gesture) comes back to the game as the back key, and the entry is put back once the game
  // has handled it. Where the game has nowhere to go back to, Back leaves the page.
  function makeHistory(module) {
    var armed = false, leaving = false;
    function arm() {
      history.pushState({ tavrel: "game" }, "");
      armed = true;
    }
    history.replaceState({ tavrel: "base" }, "");
    arm();
    window.addEventListener("popstate", function (event) {
      if (leaving || (event.state && event.state.tavrel === "game"))
        return;
      armed = false;
      module._tavrel_back();
    });
    return {
      rearm: function () {
        if (!armed)
          arm();
      },
      // Where there is no earlier page (a home-screen app's first screen), the game starts
      // afresh instead, as an app opened again.
      leave: function () {
        leaving = true;
        history.go(armed ? -2 : -1);
        setTimeout(function () { location.reload(); }, 500);
      }
    };
  }

  function withString(module, text, use) {
    var bytes = new TextEncoder().encode(text);
    var at = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, at);
    module.HEAPU8[at + bytes.length] = 0;
    try {
      return use(at);
    } finally {
      module._free(at);
    }
  }

  // Typed text reaches the game as it is committed; an input method's composition only when
  // it ends.
  function wireTextInput(module) {
    var input = document.getElementById("text-input");
    var composing = false;
    function send() {
      var text = input.value;
      input.value = "";
      if (text)
        withString(module, text, function (at) { module._tavrel_text(at); });
    }
    input.addEventListener("compositionstart", function () { composing = true; });
    input.addEventListener("compositionend", function () { composing = false; send(); });
    input.addEventListener("input", function (event) {
      if (!composing && !event.isComposing)
        send();
    });
  }

  // For tests and tools: where a text (or a named element) is drawn, and what the host has
  // counted.
  function exposeProbe(module) {
    function find(text, named) {
      var out = module._malloc(8);
      try {
        var found = withString(module, text, function (at) { return module._tavrel_find(at, named, out); });
        if (!found)
          return null;
        var f = new Float32Array(module.HEAPU8.buffer, out, 2);
        return { x: f[0], y: f[1] };
      } finally {
        module._free(out);
      }
    }
    window.tavrel = {
      find: function (text) { return find(text, 0); },
      findNamed: function (name) { return find(name, 1); },
      textOf: function (name) {
        var at = withString(module, name, function (p) { return module._tavrel_text_of(p); });
        if (!at)
          return null;
        var end = at;
        while (module.HEAPU8[end])
          ++end;
        var text = new TextDecoder().decode(module.HEAPU8.subarray(at, end));
        module._free(at);
        return text;
      },
      stats: function () { return Object.assign({}, module.tavrelStats); },
      // A monkey run's report so far (?monkey=N&seed=S), or null when none was asked for.
      monkey: function () { return module.tavrelMonkey ? JSON.parse(JSON.stringify(module.tavrelMonkey)) : null; }
    };
  }

  function registerServiceWorker() {
    if ("serviceWorker" in navigator && window.isSecureContext)
      navigator.serviceWorker.register("sw.js").catch(function () {});
  }

  function start() {
    if (typeof TavrelModule !== "function")
      return fail("the game's code did not load");
    fontsReady.then(function (fonts) {
      var module = { canvas: document.getElementById("canvas"), fonts: fonts, onFail: fail,
                     onAbort: function (what) { crashed(module, String(what)); } };
      module.tavrelHistory = makeHistory(module);
      // A trap in the module's code (from a timer, outside any call the module guards) ends a
      // monkey run as a crash does.
      window.addEventListener("error", function (event) {
        if (module.tavrelMonkey)
          crashed(module, String(event.message));
      });
      return TavrelModule(module);
    }).then(function (module) {
      wireTextInput(module);
      exposeProbe(module);
      registerServiceWorker();
    }).catch(function (error) {
      fail(error && error.message || String(error));
    });
  }

  return { start: start };
})();
