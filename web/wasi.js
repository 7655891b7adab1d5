// Runs the drill, a WASI command made JavaScript (see cmake/web.cmake), in
// the page. runDrill(lines, clock, ended) runs it from its start, in a fresh
// instance, on the lines typed so far (none of them empty), as a terminal hands them over: a read
// gets at most one line (or what it has room for), and a read that finds no
// line left ends the run there, where the drill would wait for one, unless
// the input has `ended`: then the read gets nothing, the end of input. The
// clock gives the readings in `clock` (milliseconds) first, then new ones
// from Date.now, which it adds to `clock`, so that the same lines and clock
// make the same run. Gives {out, err, status, at}: the standard output and
// error, the exit status (null where the drill waits for a line), and for
// each line where in `out` the drill read it (the end of `out` for a line
// it never read).
'use strict';
var runDrill = (function () {
  // The program: instantiate(imports) gives the exports of a fresh instance.
  @IONDRILL_DRILL@

  var EBADF = 8, ESPIPE = 70; // WASI's numbers
  // What leaves the program from any depth: its exit status, null where a
  // read would wait.
  function Stop(status) {
    this.status = status;
  }

  return function runDrill(lines, clock, ended) {
    var out = '', err = '', at = [], status = null, ticks = 0, encoder = new TextEncoder();
    var input = lines.map(function (line) { return encoder.encode(line); });
    var next = 0, taken = 0; // the line a read goes on with, and how much of it is read
    var decoders = {1: new TextDecoder(), 2: new TextDecoder()};
    var u8 = null, u32 = null; // the instance's memory, which never grows

    // Each of the iovcnt buffers at `iov` given to fn(ptr, len); the bytes
    // that fn took, in all, written at `pnum`.
    function transfer(iov, iovcnt, pnum, fn) {
      var num = 0;
      for (var i = 0; i < iovcnt; i++, iov += 8) num += fn(u32[iov >> 2], u32[(iov + 4) >> 2]);
      u32[pnum >> 2] = num;
      return 0;
    }
    function fdRead(fd, iov, iovcnt, pnum) {
      if (fd !== 0) return EBADF;
      if (next === input.length) {
        if (!ended) throw new Stop(null);
        return transfer(iov, iovcnt, pnum, function () { return 0; }); // the end of input
      }
      var line = input[next];
      if (!taken) at.push(out.length);
      transfer(iov, iovcnt, pnum, function (ptr, len) {
        var part = line.subarray(taken, taken + len);
        u8.set(part, ptr);
        taken += part.length;
        return part.length;
      });
      if (taken === line.length) next++, taken = 0;
      return 0;
    }
    function fdWrite(fd, iov, iovcnt, pnum) {
      return transfer(iov, iovcnt, pnum, function (ptr, len) {
        var text = decoders[fd].decode(u8.subarray(ptr, ptr + len), {stream: true});
        if (fd === 1) out += text;
        else err += text;
        return len;
      });
    }
    // 64-bit values come as two 32-bit halves, low first, so that no browser
    // needs BigInt for them.
    function clockTimeGet(id, precisionLow, precisionHigh, ptr) {
      if (ticks === clock.length) clock.push(Date.now());
      var ns = clock[ticks++] * 1e6, high = Math.floor(ns / 4294967296);
      u32[ptr >> 2] = ns - high * 4294967296;
      u32[(ptr + 4) >> 2] = high;
      return 0;
    }

    try {
      var exports = instantiate({
        fd_read: fdRead,
        fd_write: fdWrite,
        fd_seek: function () { return ESPIPE; }, // as a terminal's streams
        fd_close: function () { return 0; },
        clock_time_get: clockTimeGet,
        proc_exit: function (code) { throw new Stop(code); },
        abort: function () { throw new Error('the drill trapped'); },
      });
      u8 = new Uint8Array(exports.memory.buffer);
      u32 = new Uint32Array(exports.memory.buffer);
      exports._start();
      status = 0;
    } catch (e) {
      if (e instanceof Stop) status = e.status;
      else err += String(e) + '\n', status = 1;
    }
    out += decoders[1].decode();
    err += decoders[2].decode();
    while (at.length < lines.length) at.push(out.length);
    return {out: out, err: err, status: status, at: at};
  };
})();
