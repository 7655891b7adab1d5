// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// Hosted over http(s), the page is an app: a manifest to install it by, and
// a service worker that keeps it offline (the browser looks for a new release
// each time it is opened); from disk it can have neither. Where the app cannot
// be kept, the status line says why; at the folder's address without its
// slash, where both would be looked for a folder too high, it adds the slash.
'use strict';
(function () {
  if (!/^https?:$/.test(location.protocol)) return;
  if (!/\/$|\.html$/.test(location.pathname)) {
    location.replace(location.pathname + '/' + location.search + location.hash);
    return;
  }
  var say = function (why) { view.warn('offline', 'This page will not work offline: ' + why); };
  if (!window.isSecureContext) return say('it is not served over https.');
  // Firefox's private windows have the member, undefined.
  if (!('serviceWorker' in navigator) || !navigator.serviceWorker) return say('this browser cannot keep it.');
  var links = [['manifest', 'manifest.webmanifest']];
  // Safari on iOS (alone with navigator.standalone) before 15.4 takes its
  // home-screen icon from this link, not from the manifest.
  if ('standalone' in navigator) links.push(['apple-touch-icon', 'icon-192.png']);
  var head = document.head || document.getElementsByTagName('head')[0]; // Firefox 61 has no document.head
  links.forEach(function (l) { head.append(Object.assign(document.createElement('link'), {rel: l[0], href: l[1]})); });
  // The policy requires Trusted Types, which take a worker's address only
  // from a policy of the page's: this one gives sw.js alone.
  var worker = window.trustedTypes ?
    window.trustedTypes.createPolicy('iondrill', {createScriptURL: function () { return 'sw.js'; }}).createScriptURL('') : 'sw.js';
  navigator.serviceWorker.register(worker).catch(function (e) {
    say('its host did not hand over sw.js as JavaScript (' + e.name + ').');
  });
})();
