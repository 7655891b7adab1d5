// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// runDrill(lines, clock, ended) runs the drill, a WASI command made JavaScript
// (cmake/web.cmake), from its start in a fresh instance on the lines typed so
// far (none empty) as a terminal hands them over: a read gets at most one
// line; one that finds none ends the run where the drill would wait, or gets
// the end of input once the input has `ended`. The clock gives the readings
// in `clock` (ms), then adds new ones: the same lines and clock make the same
// run. Gives {out, err, status, readAt}: the output, error output, exit
// status (null where the drill waits), where in `out` each line was read
// (its end if never).
'use strict';
// The program: instantiate(imports) gives the exports of a fresh instance.
@IONDRILL_DRILL@
function runDrill(lines, clock, ended) {
  var t = {out: '', err: '', status: null, readAt: []}, mem = {}, ticks = 0;
  var streams = stdio(lines, ended, mem, t), imports = streams.imports;
  // 64-bit values come as two 32-bit halves, low first: no browser needs BigInt.
  imports.clock_time_get = function (id, precisionLow, precisionHigh, ptr) {
    if (ticks === clock.length) clock.push(Date.now());
    var ns = clock[ticks++] * 1e6, high = Math.floor(ns / 4294967296);
    mem.u32[ptr >> 2] = ns - high * 4294967296;
    mem.u32[(ptr + 4) >> 2] = high;
    return 0;
  };
  imports.proc_exit = function (code) { throw new Stop(code); };
  imports.abort = function () { throw new Error('the drill trapped'); };
  try {
    var exports = instantiate(imports);
    mem.u8 = new Uint8Array(exports.memory.buffer); // which never grows
    mem.u32 = new Uint32Array(exports.memory.buffer);
    exports._start();
    t.status = 0;
  } catch (e) {
    if (e instanceof Stop) t.status = e.status;
    else t.err += String(e) + '\n', t.status = 1;
  }
  streams.end();
  while (t.readAt.length < lines.length) t.readAt.push(t.out.length);
  return t;
}

// What leaves the program from any depth: its exit status, null where a read would wait.
function Stop(status) { this.status = status; }

// The standard streams of run `t` (see runDrill) in the instance's memory
// `mem`: the imports that read `lines` and write t.out and t.err, and end(),
// which writes what the decoders hold back.
function stdio(lines, ended, mem, t) {
  var EBADF = 8, ESPIPE = 70; // WASI's numbers
  var encoder = new TextEncoder(), decoders = {1: new TextDecoder(), 2: new TextDecoder()};
  var input = lines.map(function (line) { return encoder.encode(line); });
  var next = 0, taken = 0; // the line that reads go on with, and how much of it is read
  // Each of the iovcnt buffers at `iov` to fn(ptr, len); the sum of what it took at `pnum`.
  function transfer(iov, iovcnt, pnum, fn) {
    var num = 0;
    for (var i = 0; i < iovcnt; i++, iov += 8) num += fn(mem.u32[iov >> 2], mem.u32[(iov + 4) >> 2]);
    mem.u32[pnum >> 2] = num;
    return 0;
  }
  var imports = {
    fd_read: function (fd, iov, iovcnt, pnum) {
      if (fd !== 0) return EBADF;
      if (next === input.length) {
        if (!ended) throw new Stop(null);
        return transfer(iov, iovcnt, pnum, function () { return 0; }); // the end of input
      }
      var line = input[next];
      if (!taken) t.readAt.push(t.out.length);
      transfer(iov, iovcnt, pnum, function (ptr, len) {
        var part = line.subarray(taken, taken + len);
        mem.u8.set(part, ptr);
        taken += part.length;
        return part.length;
      });
      if (taken === line.length) next++, taken = 0;
      return 0;
    },
    fd_write: function (fd, iov, iovcnt, pnum) {
      return transfer(iov, iovcnt, pnum, function (ptr, len) {
        t[fd === 1 ? 'out' : 'err'] += decoders[fd].decode(mem.u8.subarray(ptr, ptr + len), {stream: true});
        return len;
      });
    },
    fd_seek: function () { return ESPIPE; }, // as a terminal's streams
    fd_close: function () { return 0; },
  };
  return {imports: imports, end: function () { t.out += decoders[1].decode(); t.err += decoders[2].decode(); }};
}
